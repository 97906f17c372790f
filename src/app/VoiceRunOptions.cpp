#include "app/VoiceRunOptions.h"

#include "document/Errors.h"
#include "voices/EspeakStress.h"

#include <QFile>

#include <exception>
#include <string>

namespace sermora {

Lexicon ReadWindowLexicon(const QString& fileName)
{
    try {
        return ReadStressedLexicon(QFile::encodeName(fileName).toStdString());
    } catch (const Exception& failure) {
        throw Exception("Словарь произношений не подходит: " + std::string(failure.what()));
    }
}

void ApplyVoiceChoices(const VoiceChoices& choices, SpeakableOptions& options)
{
    options.prosody = choices.prosody;
    options.spoken.pauses = choices.pauses;
    if (!choices.lexicon.isEmpty())
        options.spoken.lexicon = ReadWindowLexicon(choices.lexicon);
}

} // namespace sermora
