// sermora-cli: the dialogue processing of Sermora for scripts and batches.

#include "audio/EspeakEngine.h"
#include "audio/SoundBook.h"
#include "audio/SoundError.h"
#include "cli/CliOptions.h"
#include "cli/ProgressLine.h"
#include "corrections/CorrectionsFile.h"
#include "dialogue/BookSpeakers.h"
#include "dialogue/NameListFile.h"
#include "document/ErrorMessage.h"
#include "document/FileErrors.h"
#include "document/SaveCopy.h"
#include "speakable/InputText.h"
#include "speakable/SpeakableText.h"
#include "voices/EspeakStress.h"
#include "voices/SpeakableVoices.h"
#include "voices/SpeechError.h"
#include "voices/TSpVoice.h"
#include "voices/VoiceCatalogue.h"

#include "SermoraVersion.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using sermora::cli::CliOptions;

constexpr const char* kProgram = "sermora-cli";

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2, kInterrupted = 130 };

// Set by SIGINT and SIGTERM: a rendering stops at its next look.
volatile sig_atomic_t interrupted = 0;

void Interrupt(int) { interrupted = 1; }

// Ctrl+C and a polite kill stop a rendering cleanly instead of ending the program where it stands.
void CatchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = Interrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// One name a line; with --verbose each is followed by a tab and whether it renders to sound.
void PrintVoiceNames(const std::vector<std::string>& names, bool verbose)
{
    for (const std::string& name : names) {
        if (!verbose)
            std::printf("%s\n", name.c_str());
        else
            std::printf("%s\t%s\n", name.c_str(),
                        sermora::EspeakHasVoice(name) ? "renders to sound" : "no sound: only espeak-ng voices render");
    }
}

// The voice names to write into the tags: those given, and for a missing one the first installed
// voice with a name, as the main window selects the first entry of each list. With no such voice
// a missing one is a failure: an empty name in the tags would select no voice.
void ChooseVoices(CliOptions& options)
{
    if (options.authorVoice && options.speechVoice)
        return;
    sermora::TSpVoice voice;
    const std::vector<std::string> names = sermora::InstalledVoiceNames(voice);
    const auto named = std::find_if(names.begin(), names.end(), [](const std::string& name) { return !name.empty(); });
    if (named == names.end()) {
        const std::string missing = options.authorVoice ? "--speech"
            : options.speechVoice                       ? "--author"
                                                        : "--author and --speech";
        throw sermora::ESpeechError("speech-dispatcher has no installed voice to use for " + missing
                                    + "; name the voice with " + missing);
    }
    if (!options.authorVoice)
        options.authorVoice = *named;
    if (!options.speechVoice)
        options.speechVoice = *named;
}

// "-" and the names of a standard stream itself stand for the stream, read or written through its
// descriptor as the shell opened it; messages name "-" by the stream's /dev name.
sermora::FileRef FileName(const std::string& name, int stream, const char* streamName)
{
    const std::string fd = std::to_string(stream);
    if (name == "-" || name == streamName || name == "/dev/fd/" + fd || name == "/proc/self/fd/" + fd)
        return {name == "-" ? streamName : name, stream};
    return name;
}

// The genders of --names: the list read whole, if it is not larger than a list may be.
std::vector<sermora::SettledName> SettledNames(const CliOptions& options)
{
    if (!options.namesFile)
        return {};
    try {
        const sermora::FileContent content =
            sermora::ReadFileContent(FileName(*options.namesFile, STDIN_FILENO, "/dev/stdin"),
                                     [](std::string_view) { return sermora::kLongestNameList; });
        return sermora::ReadNameList(std::string_view(content.data.get(), content.size));
    } catch (const sermora::EFileTooLarge& error) {
        throw sermora::ENameListError("Cannot read names \"" + sermora::AbsoluteFileName(*options.namesFile) +
                                      "\": the list is larger than " + std::to_string(error.limit) + " bytes");
    } catch (const sermora::ENameListError& error) {
        throw sermora::ENameListError("Cannot read names \"" + sermora::AbsoluteFileName(*options.namesFile) +
                                      "\": " + error.what());
    }
}

// The stretches of --corrections, read whole if not larger than such a file may be, and checked
// against the text and the mode they are to correct.
std::vector<sermora::Correction> Corrections(const CliOptions& options, const sermora::DecodedText& text)
{
    if (!options.correctionsFile)
        return {};
    const std::string name = "Cannot take corrections \"" + sermora::AbsoluteFileName(*options.correctionsFile) + "\": ";
    try {
        const sermora::FileContent content =
            sermora::ReadFileContent(FileName(*options.correctionsFile, STDIN_FILENO, "/dev/stdin"),
                                     [](std::string_view) { return sermora::kLongestCorrectionsFile; });
        sermora::CorrectionsFile file = sermora::ReadCorrections(std::string_view(content.data.get(), content.size));
        sermora::CheckCorrectionsFor(file, text, sermora::ModeName(options.mode));
        return std::move(file.corrections);
    } catch (const sermora::EFileTooLarge& error) {
        throw sermora::ECorrectionsError(name + "the file is larger than " + std::to_string(error.limit) + " bytes");
    } catch (const sermora::ECorrectionsError& error) {
        throw sermora::ECorrectionsError(name + error.what());
    }
}

// The options of the run for the voices chosen: the speakers' voices with their rates and pitches,
// the spoken text with its pauses and the lexicon read with the stress of its words set in
// espeak-ng's phonemes, and the corrections of the text read.
sermora::SpeakableOptions RunOptions(const CliOptions& options, const sermora::DecodedText& text,
                                     sermora::OutputFormat format, std::optional<sermora::TextEncoding> outputEncoding)
{
    sermora::SpeakableOptions speakable =
        sermora::SpeakableOptionsFor(options.mode, format, outputEncoding, *options.authorVoice, *options.speechVoice);
    sermora::AddSpeakerVoices(speakable, options.maleVoice, options.femaleVoice, options.characterVoices);
    speakable.settledNames = SettledNames(options);
    speakable.prosody = options.prosody;
    speakable.spokenSapi = options.spoken;
    speakable.spoken.pauses = options.pauses;
    if (options.lexicon)
        speakable.spoken.lexicon = sermora::ReadStressedLexicon(*options.lexicon);
    speakable.corrections = Corrections(options, text);
    return speakable;
}

// The sound of the processed text, written as SaveSound writes it, with a progress line on a
// terminal's standard error.
void SaveSoundOf(CliOptions& options, sermora::InputText& input)
{
    const sermora::FileRef target = FileName(options.output, STDOUT_FILENO, "/dev/stdout");
    if (target.fd >= 0 && isatty(target.fd))
        throw sermora::ESoundError("Sound is not written to a terminal: name a file with --output");
    ChooseVoices(options);
    const sermora::SpeakableOptions speakable = RunOptions(options, input.text, sermora::OutputFormat::Ssml, std::nullopt);
    sermora::EspeakEngine engine;
    const std::string fileStem = options.input == "-" ? "" : std::filesystem::path(options.input).stem().string();
    const sermora::SoundOptions sound{*options.sound, options.splitChapters,
                                      options.jobs,
                                      sermora::SoundBookInfo(input.info, fileStem), options.bitrate * 1000,
                                      options.resume};
    sermora::cli::ProgressLine line(stderr);
    sermora::RenderControl control;
    if (!options.quiet && isatty(STDERR_FILENO))
        control.progress = [&line](const sermora::RenderProgress& progress) { line.Update(progress); };
    control.cancelled = [] { return interrupted != 0; };
    if (options.verbose)
        control.note = [](const std::string& note) { std::fprintf(stderr, "%s: %s\n", kProgram, note.c_str()); };
    CatchInterrupts();
    try {
        sermora::SaveSound(std::move(input.text), speakable, engine, sound, target, control);
    } catch (...) {
        line.Finish();
        throw;
    }
    line.Finish();
}

// The text or book of the command line, read, its warnings told.
sermora::InputText ReadInput(const CliOptions& options)
{
    sermora::InputText input = sermora::ReadInputText(FileName(options.input, STDIN_FILENO, "/dev/stdin"),
                                                      options.inputEncoding, options.inputFormat);
    for (const std::string& warning : sermora::InputWarnings(input, "'--encoding auto'"))
        std::fprintf(stderr, "%s: warning: %s\n", kProgram, warning.c_str());
    return input;
}

// The characters that the book mode finds speaking, with the genders of --names.
void ListNames(const CliOptions& options)
{
    const std::vector<sermora::SettledName> settled = SettledNames(options);
    const sermora::InputText input = ReadInput(options);
    const sermora::BookSpeakers speakers(input.text.lines, input.text.kinds, settled);
    sermora::WriteTextFile(sermora::NameListText(speakers.Cast().Names()),
                           FileName(options.output, STDOUT_FILENO, "/dev/stdout"));
}

void Process(CliOptions& options)
{
    sermora::InputText input = ReadInput(options);
    if (options.sound) {
        SaveSoundOf(options, input);
        return;
    }
    ChooseVoices(options);
    const sermora::SpeakableOptions speakable = RunOptions(options, input.text, options.format, options.outputEncoding);
    if (options.verbose) {
        std::fprintf(stderr, "%s: input encoding: %s (%s)\n%s: output encoding: %s\n", kProgram,
                     std::string(sermora::DisplayName(input.text.encoding)).c_str(), input.encodingReason.c_str(),
                     kProgram,
                     std::string(sermora::DisplayName(sermora::OutputEncodingOf(speakable, input.text.encoding))).c_str());
    }
    sermora::SaveSpeakable(std::move(input.text), speakable, FileName(options.output, STDOUT_FILENO, "/dev/stdout"));
}

// Whether the run writes to standard output: all but a processing that saves to a file.
bool WritesStandardOutput(const CliOptions& options)
{
    return (options.action != CliOptions::Action::Process && options.action != CliOptions::Action::ListNames) ||
           options.output == "-";
}

// Whether the program was started with standard output closed (">&-"): nothing written to it
// could arrive, and the next file opened would take its number.
bool StandardOutputIsClosed()
{
    return fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF;
}

int Run(int argc, char* argv[])
{
    CliOptions options;
    try {
        options = sermora::cli::ParseCliOptions(argc, argv);
    } catch (const sermora::cli::UsageError& error) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, error.what(), kProgram);
        return kUsage;
    }
    if (WritesStandardOutput(options) && StandardOutputIsClosed()) {
        std::fprintf(stderr, "%s: standard output is closed\n", kProgram);
        return kFailure;
    }

    switch (options.action) {
    case CliOptions::Action::Help:
        std::fputs(sermora::cli::CliHelpText().c_str(), stdout);
        return kSuccess;
    case CliOptions::Action::Version:
        std::printf("%s (Sermora) %s\n", kProgram, SERMORA_VERSION);
        return kSuccess;
    case CliOptions::Action::ListVoices: {
        sermora::TSpVoice voice;
        const std::vector<std::string> names = sermora::InstalledVoiceNames(voice);
        if (names.empty())
            std::fprintf(stderr, "%s: speech-dispatcher has no installed voice\n", kProgram);
        PrintVoiceNames(names, options.verbose);
        return kSuccess;
    }
    case CliOptions::Action::ListNames:
        ListNames(options);
        return kSuccess;
    case CliOptions::Action::Process:
        try {
            Process(options);
        } catch (const sermora::ESoundCancelled&) {
            std::fprintf(stderr, "%s: interrupted\n", kProgram);
            return kInterrupted;
        }
        return kSuccess;
    }
    return kSuccess;
}

} // namespace

int main(int argc, char* argv[])
{
    // A file size limit must end a save as a write error, not kill the program halfway.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        for (const sermora::AbandonedCopy& copy : sermora::FindAbandonedCopies())
            std::fprintf(stderr, "%s: warning: %s\n", kProgram,
                         sermora::ErrorBoxText(sermora::AbandonedCopyWarning(copy)).c_str());
        const int status = Run(argc, argv);
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "%s: %s\n", kProgram, sermora::ErrorBoxText("Stream write error").c_str());
            return kFailure;
        }
        return status;
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", kProgram, sermora::FailureText(std::current_exception()).c_str());
        return kFailure;
    }
}
