/*
 * Reads and writes the voices dialog's choices in the program's settings. Both walk the same
 * tables of named prosodies and pauses, so the keys match: a voice named n keeps its rate under
 * rate/n and its pitch under pitch/n, and a pause p is kept under pauses/p in milliseconds.
 */
#include "app/VoiceSettings.h"

#include "app/WindowSettings.h"
#include "spoken/PauseList.h"

#include <QSettings>

#include <memory>

namespace sermora {

namespace {

const QString kLexicon = QStringLiteral("spoken/lexicon");
const QString kMaleVoice = QStringLiteral("voices/male");
const QString kFemaleVoice = QStringLiteral("voices/female");

QString RateKey(const char* voice) { return QStringLiteral("rate/%1").arg(QLatin1String(voice)); }
QString PitchKey(const char* voice) { return QStringLiteral("pitch/%1").arg(QLatin1String(voice)); }
QString PauseKey(const char* pause) { return QStringLiteral("pauses/%1").arg(QLatin1String(pause)); }

// The whole number the settings hold under `key` when it lies within [low, high], else `fallback`.
int Bounded(const QSettings& settings, const QString& key, int low, int high, int fallback)
{
    bool number = false;
    // A missing or non-numeric value leaves number false; that, or a value outside the bounds,
    // gives the fallback, so a stored 500 against a high of 300 gives back the default
    // VoiceChoices was built with.
    const int value = settings.value(key).toInt(&number);
    return number && value >= low && value <= high ? value : fallback;
}

} // namespace

VoiceChoices ReadVoiceChoices()
{
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    VoiceChoices choices;
    for (const NamedVoiceProsody& voice : kNamedVoiceProsodies) {
        Prosody& prosody = choices.prosody.*voice.voice;
        prosody.rate = Bounded(*settings, RateKey(voice.name), kMinRatePercent, kMaxRatePercent, prosody.rate);
        prosody.pitch = Bounded(*settings, PitchKey(voice.name), kMinPitchPercent, kMaxPitchPercent, prosody.pitch);
    }
    for (const NamedPause& pause : kNamedPauses) {
        int& milliseconds = choices.pauses.*pause.pause;
        // The bound is in milliseconds, as the pauses are kept, though the limit is given in
        // seconds.
        milliseconds = Bounded(*settings, PauseKey(pause.name), 0, kMaxPauseSeconds * 1000, milliseconds);
    }
    // The paths and voice names are taken unchecked; a missing key reads as an empty string, which
    // means none.
    choices.lexicon = settings->value(kLexicon).toString();
    choices.maleVoice = settings->value(kMaleVoice).toString();
    choices.femaleVoice = settings->value(kFemaleVoice).toString();
    return choices;
}

void WriteVoiceChoices(const VoiceChoices& choices)
{
    // The settings object writes its values out no later than its destruction at the end of this
    // function.
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    for (const NamedVoiceProsody& voice : kNamedVoiceProsodies) {
        settings->setValue(RateKey(voice.name), (choices.prosody.*voice.voice).rate);
        settings->setValue(PitchKey(voice.name), (choices.prosody.*voice.voice).pitch);
    }
    for (const NamedPause& pause : kNamedPauses)
        settings->setValue(PauseKey(pause.name), choices.pauses.*pause.pause);
    settings->setValue(kLexicon, choices.lexicon);
    settings->setValue(kMaleVoice, choices.maleVoice);
    settings->setValue(kFemaleVoice, choices.femaleVoice);
}

} // namespace sermora
