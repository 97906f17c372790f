/*
 * Turns the voices dialog's remembered choices into the options of one run, reading the lexicon
 * file anew each time so that edits to the file take effect.
 */
#include "app/VoiceRunOptions.h"

#include "document/Errors.h"
#include "voices/EspeakStress.h"
#include "voices/SpeakableVoices.h"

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
    // The voices of men and of women follow the speakers that the book mode alone tells.
    if (options.mode == DialogueMode::Book)
        AddSpeakerVoices(options, choices.maleVoice.toStdString(), choices.femaleVoice.toStdString(), {});
    options.prosody = choices.prosody;
    options.spoken.pauses = choices.pauses;
    // With no file named, the options keep whatever lexicon they already held.
    if (!choices.lexicon.isEmpty())
        options.spoken.lexicon = ReadWindowLexicon(choices.lexicon);
}

} // namespace sermora
