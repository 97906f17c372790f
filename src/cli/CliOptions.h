#pragma once

#include "audio/SoundFormat.h"
#include "books/BookReader.h"
#include "document/TextEncoding.h"
#include "speakable/SpeakableText.h"
#include "speakable/VoiceProsody.h"
#include "spoken/SpokenText.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sermora::cli {

// A command line that cannot be run as given; the message says what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the command line asks for. Voice names are UTF-8.
struct CliOptions {
    enum class Action { Process, ListVoices, ListNames, Help, Version };

    Action action = Action::Process;
    // How dialogue is found: with one dialogue dash for the whole text, or line by line.
    DialogueMode mode = DialogueMode::Exact;
    OutputFormat format = OutputFormat::Sapi;
    std::optional<BookFormat> inputFormat;                                  // nothing: told from the bytes
    std::optional<SoundFormat> sound; // the book rendered to sound in this format instead
    bool splitChapters = false;       // one sound file per chapter, into the folder -o names
    int jobs = 0;                     // rendering processes at a time; 0: one for each processor
    int bitrate = 0;                  // kb/s of a sound format that has one; 0: the format's default
    bool quiet = false;               // no progress line
    bool resume = true;               // keep what an earlier run of the same render finished
    std::optional<TextEncoding> inputEncoding = TextEncoding::Windows1251; // nothing: told from the bytes
    std::optional<TextEncoding> outputEncoding;                             // nothing: the input's
    bool verbose = false;
    std::optional<std::string> authorVoice;
    std::optional<std::string> speechVoice;
    bool spoken = false;                // SAPI tags around the text as a narrator says it
    Pauses pauses;                      // between lines of the spoken text
    std::optional<std::string> lexicon; // the file of the user's pronunciations
    VoiceProsodies prosody;             // the voices' rates and pitches in SSML and sound
    // In book mode, the voices of men, of women and of characters by name (Windows-1251).
    std::string maleVoice;
    std::string femaleVoice;
    std::vector<CharacterVoice> characterVoices;
    std::optional<std::string> namesFile; // the genders of characters, as --list-names writes them
    std::optional<std::string> correctionsFile; // stretches given other voices, as the window saves them
    std::string input = "-";  // "-" is standard input
    std::string output = "-"; // "-" is standard output
};

// Reads the arguments of main(). Raises UsageError for anything it cannot take.
CliOptions ParseCliOptions(int argc, char* argv[]);

// The text of --help.
std::string CliHelpText();

} // namespace sermora::cli
