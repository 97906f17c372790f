#include "cli/CliOptions.h"

#include "document/CodePage.h"

#include <getopt.h>

#include <string_view>

namespace sermora::cli {

namespace {

enum OptionCode : int {
    kAuthor = 'a',
    kSpeech = 's',
    kOutput = 'o',
    kHelp = 'h',
    kListVoices = 256,
    kMode,
    kVersion,
};

constexpr option kLongOptions[] = {
    {"author", required_argument, nullptr, kAuthor},
    {"speech", required_argument, nullptr, kSpeech},
    {"output", required_argument, nullptr, kOutput},
    {"mode", required_argument, nullptr, kMode},
    {"list-voices", no_argument, nullptr, kListVoices},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// A voice name goes into the saved lines as it is: a control character (a line break would split
// a line in two) or text that is not UTF-8 cannot be taken.
std::string VoiceNameArgument(std::string_view option, std::string_view value)
{
    if (!IsValidUtf8(value))
        throw UsageError("the voice name of --" + std::string(option) + " is not valid UTF-8");
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F)
            throw UsageError("the voice name of --" + std::string(option) + " holds a control character");
    }
    return Utf8ToProgramCodePage(value);
}

CliOptions::Mode ModeArgument(std::string_view value)
{
    if (value == "exact")
        return CliOptions::Mode::Exact;
    if (value == "book")
        return CliOptions::Mode::Book;
    throw UsageError("invalid mode '" + std::string(value) + "' (use exact or book)");
}

} // namespace

CliOptions ParseCliOptions(int argc, char* argv[])
{
    CliOptions options;
    opterr = 0; // our own messages, through UsageError
    optind = 1;
    int code;
    while ((code = getopt_long(argc, argv, ":a:s:o:h", kLongOptions, nullptr)) != -1) {
        switch (code) {
        case kAuthor:
            options.authorVoice = VoiceNameArgument("author", optarg);
            break;
        case kSpeech:
            options.speechVoice = VoiceNameArgument("speech", optarg);
            break;
        case kOutput:
            options.output = optarg;
            break;
        case kMode:
            options.mode = ModeArgument(optarg);
            break;
        case kListVoices:
            options.action = CliOptions::Action::ListVoices;
            break;
        case kHelp:
            options.action = CliOptions::Action::Help;
            return options;
        case kVersion:
            options.action = CliOptions::Action::Version;
            return options;
        case ':':
            throw UsageError("option '" + std::string(argv[optind - 1]) + "' requires an argument");
        default:
            throw UsageError("unrecognized option '" + std::string(argv[optind - 1]) + "'");
        }
    }
    if (argc - optind > 1)
        throw UsageError("extra operand '" + std::string(argv[optind + 1]) + "'");
    if (optind < argc)
        options.input = argv[optind];
    return options;
}

std::string CliHelpText()
{
    return "Usage: sermora-cli [OPTION]... [FILE]\n"
           "Put voice-switch tags before the direct speech of a Russian text, so that a speech\n"
           "reader speaks the narration with one voice and the characters' words with another.\n"
           "\n"
           "FILE is read as Windows-1251 text; with no FILE, or when FILE is -, standard input.\n"
           "Lines end at CR LF, CR or LF and are written with CR LF.\n"
           "\n"
           "  -a, --author=NAME   voice for the narration (default: the first installed voice)\n"
           "  -s, --speech=NAME   voice for the direct speech (default: the first installed voice)\n"
           "  -o, --output=FILE   write the result to FILE instead of standard output;\n"
           "                      an existing FILE is replaced\n"
           "      --mode=MODE     how dialogue is found: exact (default) takes one dialogue\n"
           "                      dash for the whole text from its last line that opens with\n"
           "                      one; book finds dialogue line by line, as in printed books,\n"
           "                      and keeps the text's own dashes\n"
           "      --list-voices   print the names of the installed voices, one a line\n"
           "  -h, --help          display this help and exit\n"
           "      --version       output version information and exit\n"
           "\n"
           "Voice names are given in UTF-8 and written in Windows-1251.\n"
           "\n"
           "Exit status: 0 on success, 1 when a file or the speech service fails,\n"
           "2 when the command line is wrong.\n";
}

} // namespace sermora::cli
