// sermora-cli: the dialogue processing of Sermora for scripts and batches.

#include "cli/CliOptions.h"
#include "document/ErrorMessage.h"
#include "document/SaveCopy.h"
#include "speakable/SpeakableText.h"
#include "voices/TSpVoice.h"
#include "voices/VoiceCatalogue.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using sermora::cli::CliOptions;

constexpr const char* kProgram = "sermora-cli";

enum ExitCode { kSuccess = 0, kFailure = 1, kUsage = 2 };

void PrintVoiceNames(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        std::printf("%s\n", name.c_str());
}

// The voice names to write into the tags: those given, and for a missing one the first installed
// voice, as the main window selects the first entry of each list.
void ChooseVoices(CliOptions& options)
{
    if (options.authorVoice && options.speechVoice)
        return;
    sermora::TSpVoice voice;
    const std::vector<std::string> names = sermora::InstalledVoiceNames(voice);
    const std::string first = names.empty() ? std::string() : names.front();
    if (!options.authorVoice)
        options.authorVoice = first;
    if (!options.speechVoice)
        options.speechVoice = first;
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

void Process(CliOptions& options)
{
    sermora::InputText input = sermora::ReadInputText(FileName(options.input, STDIN_FILENO, "/dev/stdin"), options.inputEncoding);
    ChooseVoices(options);
    const sermora::SpeakableOptions speakable{options.mode, options.format, options.outputEncoding,
                                              *options.authorVoice, *options.speechVoice};
    if (options.verbose) {
        std::fprintf(stderr, "%s: input encoding: %s (%s)\n%s: output encoding: %s\n", kProgram,
                     std::string(sermora::DisplayName(input.text.encoding)).c_str(), input.encodingReason.c_str(),
                     kProgram,
                     std::string(sermora::DisplayName(sermora::OutputEncodingOf(speakable, input.text.encoding))).c_str());
    }
    sermora::SaveSpeakable(input.text, speakable, FileName(options.output, STDOUT_FILENO, "/dev/stdout"));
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

    switch (options.action) {
    case CliOptions::Action::Help:
        std::fputs(sermora::cli::CliHelpText().c_str(), stdout);
        return kSuccess;
    case CliOptions::Action::Version:
        std::printf("%s (Sermora) %s\n", kProgram, SERMORA_VERSION);
        return kSuccess;
    case CliOptions::Action::ListVoices: {
        sermora::TSpVoice voice;
        PrintVoiceNames(sermora::InstalledVoiceNames(voice));
        return kSuccess;
    }
    case CliOptions::Action::Process:
        Process(options);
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
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: %s\n", kProgram, sermora::ErrorBoxText("Out of memory").c_str());
        return kFailure;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram, sermora::ErrorBoxText(failure.what()).c_str());
        return kFailure;
    }
}
