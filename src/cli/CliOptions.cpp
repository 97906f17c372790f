/*
 * Turns the command line into CliOptions with getopt_long. Each option's argument goes through a
 * helper that checks it and throws UsageError with the message the user sees, and getopt_long's
 * own errors are rebuilt into the same kind of message. Most options overwrite what an earlier one
 * set, while --voice-for adds to a list and --pause, --rate and --pitch start from the values
 * given before them. Only after every option is read are the operand taken and the rules between
 * options checked, so their order on the command line does not change the outcome. --help and
 * --version return at once and skip both.
 */
#include "cli/CliOptions.h"

#include "dialogue/BookCharacters.h"
#include "document/CodePage.h"
#include "speakable/ProsodyList.h"
#include "spoken/PauseList.h"

#include <getopt.h>

#include <string_view>

namespace sermora::cli {

namespace {

// Short options are coded by their own letter, so getopt_long returns the same value for "-a" and
// "--author". The long-only codes start at 256, above any char, so they never clash with a letter
// or with the '?' and ':' that getopt_long returns for errors.
enum OptionCode : int {
    kAuthor = 'a',
    kSpeech = 's',
    kOutput = 'o',
    kHelp = 'h',
    kVerbose = 'v',
    kJobs = 'j',
    kQuiet = 'q',
    kListVoices = 256,
    kMode,
    kFormat,
    kEncoding,
    kInputFormat,
    kOutputEncoding,
    kVersion,
    kSplit,
    kSpoken,
    kPause,
    kLexicon,
    kBitrate,
    kRate,
    kPitch,
    kMale,
    kFemale,
    kVoiceFor,
    kListNames,
    kNames,
    kCorrections,
    kNoResume,
};

// With a null flag pointer getopt_long returns each entry's val, which the switch in
// ParseCliOptions reads. The all-zero entry ends the table, and the lookups below skip it by its
// null name.
constexpr option kLongOptions[] = {
    {"author", required_argument, nullptr, kAuthor},
    {"speech", required_argument, nullptr, kSpeech},
    {"output", required_argument, nullptr, kOutput},
    {"mode", required_argument, nullptr, kMode},
    {"format", required_argument, nullptr, kFormat},
    {"encoding", required_argument, nullptr, kEncoding},
    {"input-format", required_argument, nullptr, kInputFormat},
    {"output-encoding", required_argument, nullptr, kOutputEncoding},
    {"verbose", no_argument, nullptr, kVerbose},
    {"split", required_argument, nullptr, kSplit},
    {"spoken", no_argument, nullptr, kSpoken},
    {"pause", required_argument, nullptr, kPause},
    {"lexicon", required_argument, nullptr, kLexicon},
    {"rate", required_argument, nullptr, kRate},
    {"pitch", required_argument, nullptr, kPitch},
    {"jobs", required_argument, nullptr, kJobs},
    {"bitrate", required_argument, nullptr, kBitrate},
    {"quiet", no_argument, nullptr, kQuiet},
    {"no-resume", no_argument, nullptr, kNoResume},
    {"male", required_argument, nullptr, kMale},
    {"female", required_argument, nullptr, kFemale},
    {"voice-for", required_argument, nullptr, kVoiceFor},
    {"names", required_argument, nullptr, kNames},
    {"corrections", required_argument, nullptr, kCorrections},
    {"list-voices", no_argument, nullptr, kListVoices},
    {"list-names", no_argument, nullptr, kListNames},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// A voice name goes into the saved lines as it is: a control character (a line break would split
// a line in two) or text that is not UTF-8 cannot be taken, nor an empty name, which in the tags
// would select no voice.
std::string VoiceNameArgument(std::string_view option, std::string_view value)
{
    if (value.empty())
        throw UsageError("the voice name of --" + std::string(option) + " is empty");
    if (!IsValidUtf8(value))
        throw UsageError("the voice name of --" + std::string(option) + " is not valid UTF-8");
    // Bytes are read unsigned, so those of multibyte UTF-8 letters, 0x80 and above, pass; only the
    // C0 controls and DEL are refused.
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F)
            throw UsageError("the voice name of --" + std::string(option) + " holds a control character");
    }
    return std::string(value);
}

// "NAME=VOICE": a character's name, which must be written in Windows-1251 as the texts are,
// and its voice.
CharacterVoice CharacterVoiceArgument(std::string_view value, const std::vector<CharacterVoice>& given)
{
    // The name ends at the first '=', so the voice may itself hold one: "Анна=a=b" gives the name
    // "Анна" and the voice "a=b". An '=' at the start or the end leaves one side empty and is
    // refused with the NAME=VOICE hint.
    const std::size_t equals = value.find('=');
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == value.size())
        throw UsageError("invalid --voice-for '" + std::string(value) + "' (use NAME=VOICE)");
    const std::string name = VoiceNameArgument("voice-for", value.substr(0, equals));
    CharacterVoice character{Utf8ToProgramCodePage(name), VoiceNameArgument("voice-for", value.substr(equals + 1))};
    // A name that does not come back unchanged from the code page to UTF-8 holds a letter the code
    // page could not store.
    if (ProgramCodePageToUtf8(character.name) != name)
        throw UsageError("the name '" + name + "' of --voice-for has a letter that Windows-1251 lacks");
    // A repeated character is caught when FoldedName gives the two names the same value, not only
    // when they are equal byte for byte.
    for (const CharacterVoice& earlier : given)
        if (FoldedName(earlier.name) == FoldedName(character.name))
            throw UsageError("--voice-for gives '" + name + "' a voice twice");
    return character;
}

DialogueMode ModeArgument(std::string_view value)
{
    // Values are matched exactly, case counted, so "Book" is refused.
    if (value == "exact")
        return DialogueMode::Exact;
    if (value == "book")
        return DialogueMode::Book;
    throw UsageError("invalid mode '" + std::string(value) + "' (use exact or book)");
}

// A text format, or a sound format, whose text is the SSML the engine renders.
void FormatArgument(std::string_view value, CliOptions& options)
{
    // The sound field is set on every --format, so the last one given decides. A sound format also
    // gets the SSML format, the text the engine renders from.
    options.sound = SoundFormatNamed(value);
    if (value == "sapi")
        options.format = OutputFormat::Sapi;
    else if (value == "ssml" || options.sound)
        options.format = OutputFormat::Ssml;
    else
        throw UsageError("invalid format '" + std::string(value) + "' (use sapi, ssml, wav, flac, ogg, opus, mp3 or m4b)");
}

// The rates or pitches of --rate or --pitch, over those given before.
VoiceProsodies ProsodyArgument(std::string_view option, std::string_view value, ProsodyValue kind,
                               const VoiceProsodies& before)
{
    // The values given before are passed on, so a later --rate or --pitch starts from them rather
    // than from nothing. A ProsodyListError becomes a UsageError that names the option.
    try {
        return ParseProsodyList(value, kind, before);
    } catch (const ProsodyListError& error) {
        throw UsageError(std::string(error.what()) + " in --" + std::string(option));
    }
}

bool SplitArgument(std::string_view value)
{
    if (value == "chapters")
        return true;
    if (value == "none")
        return false;
    throw UsageError("invalid split '" + std::string(value) + "' (use chapters or none)");
}

int JobsArgument(std::string_view value)
{
    const UsageError invalid("invalid number of jobs '" + std::string(value) + "' (use 1 to 1000)");
    int jobs = 0;
    // Digits are summed one by one with no sign or space allowed, and an empty value stays 0 and
    // is refused. Checking jobs > 1000 before each next digit keeps the sum from overflowing:
    // "100000" stops at its sixth digit, as 10000 is already past 1000, while "10001" is read
    // whole and fails the range check after the loop.
    for (const char c : value) {
        if (c < '0' || c > '9' || jobs > 1000)
            throw invalid;
        jobs = jobs * 10 + (c - '0');
    }
    if (jobs < 1 || jobs > 1000)
        throw invalid;
    return jobs;
}

// Kilobits a second, within what the encoders take for speech.
int BitrateArgument(std::string_view value)
{
    const UsageError invalid("invalid bitrate '" + std::string(value) + "' (use 8 to 320, in kb/s)");
    int bitrate = 0;
    // Read as jobs are, with the bound 320, so at most 3209 is reached before the range check:
    // "3300" stops at its last digit, as 330 is past 320.
    for (const char c : value) {
        if (c < '0' || c > '9' || bitrate > 320)
            throw invalid;
        bitrate = bitrate * 10 + (c - '0');
    }
    if (bitrate < 8 || bitrate > 320)
        throw invalid;
    return bitrate;
}

// The choices that only go with some others.
void CheckCombinations(const CliOptions& options)
{
    // FormatArgument also sets the SSML format for every sound format, so this rule holds for
    // those too. An output encoding left out passes.
    if (options.format == OutputFormat::Ssml && options.outputEncoding && *options.outputEncoding != TextEncoding::Utf8)
        throw UsageError("SSML is always written in UTF-8: --format=ssml takes no other --output-encoding");
    if (options.splitChapters && !options.sound)
        throw UsageError("--split=chapters goes with a sound --format (wav, flac, ogg, opus, mp3 or m4b)");
    // A bitrate of 0 means no --bitrate was given, as BitrateArgument never returns less than 8.
    if (options.bitrate != 0 && !(options.sound && SoundFormatHasBitrate(*options.sound)))
        throw UsageError("--bitrate goes with --format m4b, ogg, opus or mp3");
    if (options.splitChapters && options.output == "-")
        throw UsageError("--split=chapters writes into a folder: name it with --output");
    const bool speakerVoices =
        !options.maleVoice.empty() || !options.femaleVoice.empty() || !options.characterVoices.empty();
    // The speaker voices are used only by the book mode's processing, so listing names with them
    // is refused as well.
    if (speakerVoices && (options.mode != DialogueMode::Book || options.action == CliOptions::Action::ListNames))
        throw UsageError("--male, --female and --voice-for go with --mode=book");
    // namesFile and correctionsFile are optionals, so a comparison with "-" is true only when the
    // option was given as "-".
    if (options.namesFile && options.action != CliOptions::Action::ListNames && !speakerVoices)
        throw UsageError("--names goes with --list-names, --male, --female or --voice-for");
    // Standard input is read only once, so at most one of the text, the names and the corrections
    // may take "-".
    if (options.namesFile == "-" && options.input == "-")
        throw UsageError("--names cannot read standard input: the text does");
    if (options.correctionsFile && options.action == CliOptions::Action::ListNames)
        throw UsageError("--corrections goes with processing, not with --list-names");
    if (options.correctionsFile == "-" && (options.input == "-" || options.namesFile == "-"))
        throw UsageError("--corrections cannot read standard input: the text or the names do");
}

// The format of the input, or "auto" (nothing) to tell it from the content.
std::optional<BookFormat> InputFormatArgument(std::string_view value)
{
    if (value == "auto")
        return std::nullopt;
    if (value == "text")
        return BookFormat::Text;
    if (value == "fb2")
        return BookFormat::Fb2;
    if (value == "epub")
        return BookFormat::Epub;
    throw UsageError("invalid input format '" + std::string(value) + "' (use text, fb2, epub or auto)");
}

// An encoding of the input: one EncodingNamed knows, or "auto" (nothing) to tell it from the text.
std::optional<TextEncoding> InputEncodingArgument(std::string_view value)
{
    if (value == "auto")
        return std::nullopt;
    if (const std::optional<TextEncoding> encoding = EncodingNamed(value))
        return encoding;
    throw UsageError("invalid encoding '" + std::string(value) + "' (use cp1251, utf-8, koi8-r or auto)");
}

// There is no "auto" here: leaving --output-encoding out keeps options.outputEncoding empty, which
// CheckCombinations treats as no choice made.
TextEncoding OutputEncodingArgument(std::string_view value)
{
    if (const std::optional<TextEncoding> encoding = EncodingNamed(value))
        return *encoding;
    throw UsageError("invalid output encoding '" + std::string(value) + "' (use cp1251, utf-8 or koi8-r)");
}

// The long option whose code is `code`, as "--name".
std::string LongOptionName(int code)
{
    // Short options share their codes with their long forms, so 'a' gives "--author". A code that
    // no entry has gives an empty string, which RejectedOption uses to tell a long option from an
    // unknown letter.
    for (const option& known : kLongOptions)
        if (known.name && known.val == code)
            return "--" + std::string(known.name);
    return {};
}

// The option that getopt_long just failed on, as its error tells it (optopt) and as it was
// given: a long option by its full name, a short one by its letter alone, which may stand in a
// group such as "-xv" that getopt_long has not left yet.
std::string OptionInError(char* argv[])
{
    // argv[optind - 1] is the argument getopt_long last worked on. A long option there is named
    // from the table by its code, since the text as typed may hold "=value" or a shortened name.
    if (std::string_view(argv[optind - 1]).starts_with("--"))
        return LongOptionName(optopt);
    // Builds "-x" from the letter in optopt.
    return {'-', static_cast<char>(optopt)};
}

// The error for an option getopt_long rejects, which its optopt tells: the code of a long option
// given an argument it does not take, an unknown letter, or 0 for a long name that is no
// option's or the start of several.
UsageError RejectedOption(char* argv[])
{
    // A nonzero optopt that is a long option's code means that option was given "=value" though it
    // takes none.
    if (optopt != 0 && !LongOptionName(optopt).empty())
        return UsageError("option '" + LongOptionName(optopt) + "' doesn't allow an argument");
    if (optopt != 0)
        return UsageError("unrecognized option '" + OptionInError(argv) + "'");
    // With optopt 0 the name is read back from the argument itself, up to any '='. When there is
    // none, find gives npos and the substring runs to the end.
    const std::string_view given = argv[optind - 1];
    const std::string_view name = given.substr(2, given.find('=') - 2);
    std::string possibilities;
    int matches = 0;
    // Each long option that begins with the name counts as a match. "--ver" matches "--verbose"
    // and "--version" and gives "option '--ver' is ambiguous; possibilities: '--verbose'
    // '--version'"; with no match the option is unrecognized.
    for (const option& known : kLongOptions) {
        if (known.name && std::string_view(known.name).starts_with(name)) {
            possibilities += " '--" + std::string(known.name) + "'";
            ++matches;
        }
    }
    if (matches > 1)
        return UsageError("option '" + std::string(given) + "' is ambiguous; possibilities:" + possibilities);
    return UsageError("unrecognized option '" + std::string(given) + "'");
}

} // namespace

CliOptions ParseCliOptions(int argc, char* argv[])
{
    CliOptions options;
    opterr = 0; // our own messages, through UsageError
    // Starts the scan at argv[1], as the first element is the program name, instead of where a
    // previous call left off.
    optind = 1;
    int code;
    // The leading ':' makes getopt_long return ':' for a missing argument instead of '?', so the
    // two errors get different messages. The letters followed by ':' take an argument, as their
    // long forms do.
    while ((code = getopt_long(argc, argv, ":a:s:o:j:hvq", kLongOptions, nullptr)) != -1) {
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
        case kFormat:
            FormatArgument(optarg, options);
            break;
        case kSplit:
            options.splitChapters = SplitArgument(optarg);
            break;
        case kJobs:
            options.jobs = JobsArgument(optarg);
            break;
        case kBitrate:
            options.bitrate = BitrateArgument(optarg);
            break;
        case kSpoken:
            options.spoken = true;
            break;
        case kPause:
            try {
                // Starts from the pauses already set, and a PauseListError becomes a UsageError
                // that names the option.
                options.pauses = ParsePauseList(optarg, options.pauses);
            } catch (const PauseListError& error) {
                throw UsageError(std::string(error.what()) + " in --pause");
            }
            break;
        case kLexicon:
            options.lexicon = optarg;
            break;
        case kRate:
            // --rate and --pitch both build on the same options.prosody, so each starts from what
            // earlier ones of either kind left.
            options.prosody = ProsodyArgument("rate", optarg, ProsodyValue::Rate, options.prosody);
            break;
        case kPitch:
            options.prosody = ProsodyArgument("pitch", optarg, ProsodyValue::Pitch, options.prosody);
            break;
        case kQuiet:
            options.quiet = true;
            break;
        case kNoResume:
            options.resume = false;
            break;
        case kEncoding:
            options.inputEncoding = InputEncodingArgument(optarg);
            break;
        case kInputFormat:
            options.inputFormat = InputFormatArgument(optarg);
            break;
        case kOutputEncoding:
            options.outputEncoding = OutputEncodingArgument(optarg);
            break;
        case kVerbose:
            options.verbose = true;
            break;
        case kMale:
            options.maleVoice = VoiceNameArgument("male", optarg);
            break;
        case kFemale:
            options.femaleVoice = VoiceNameArgument("female", optarg);
            break;
        case kVoiceFor:
            // Each --voice-for adds a character and is checked against those already given, so a
            // character named twice fails.
            options.characterVoices.push_back(CharacterVoiceArgument(optarg, options.characterVoices));
            break;
        case kNames:
            options.namesFile = optarg;
            break;
        case kCorrections:
            options.correctionsFile = optarg;
            break;
        case kListVoices:
            options.action = CliOptions::Action::ListVoices;
            break;
        case kListNames:
            options.action = CliOptions::Action::ListNames;
            break;
        case kHelp:
            options.action = CliOptions::Action::Help;
            // Returns before the operand and CheckCombinations, so help is shown even beside
            // options that would not go together.
            return options;
        case kVersion:
            options.action = CliOptions::Action::Version;
            return options;
        // ':' comes only because of the leading ':' in the short option string.
        case ':':
            throw UsageError("option '" + OptionInError(argv) + "' requires an argument");
        default:
            // Every option code has a case above, so what reaches here is getopt_long's '?' for an
            // option it rejects.
            throw RejectedOption(argv);
        }
    }
    // GNU getopt_long moves operands behind the options it reads, so from optind on only operands
    // remain, and argv[optind + 1] is the first one too many.
    if (argc - optind > 1)
        throw UsageError("extra operand '" + std::string(argv[optind + 1]) + "'");
    if (optind < argc)
        options.input = argv[optind];
    // The combinations are checked once every option is in, as several rules tie together options
    // that may come in any order.
    CheckCombinations(options);
    return options;
}

// The values it lists are kept by hand in step with the parsers above: 8 to 320 is
// BitrateArgument's range, and the formats, modes and splits named are those that FormatArgument,
// ModeArgument and SplitArgument take.
std::string CliHelpText()
{
    return "Usage: sermora-cli [OPTION]... [FILE]\n"
           "Put voice-switch tags before the direct speech of a Russian text, so that a speech\n"
           "reader speaks the narration with one voice and the characters' words with another.\n"
           "\n"
           "FILE is a text file, a FictionBook 2 book (.fb2, or the one .fb2 file of a zip\n"
           "archive such as .fb2.zip) or an EPUB book, told from its content; with no FILE,\n"
           "or when FILE is -, standard input, read whole first. A text is read as\n"
           "Windows-1251 unless --encoding says otherwise; its lines end at CR LF, CR or LF,\n"
           "and a NUL character ends it, with a warning. A book is read in the encoding it\n"
           "declares, or in the one its bytes are in when they are not in that one, one line\n"
           "a paragraph; its titles are never taken for dialogue, and what is mended of\n"
           "malformed markup or left unread is told in warnings. Lines are written with\n"
           "CR LF.\n"
           "\n"
           "  -a, --author=NAME   voice for the narration (default: the first installed voice)\n"
           "  -s, --speech=NAME   voice for the direct speech (default: the first installed voice)\n"
           "      --male=NAME     with --mode=book: voice for the speech of men, told by\n"
           "                      the verbs of their remarks (\"сказал\"), their names and\n"
           "                      patronymics and the turns of a dialogue; --speech stays\n"
           "                      the voice of speakers who are not told\n"
           "      --female=NAME   with --mode=book: voice for the speech of women\n"
           "      --voice-for=CHARACTER=NAME\n"
           "                      with --mode=book: voice for the speech of one character,\n"
           "                      named as --list-names names it (or by its first name);\n"
           "                      may be given for several\n"
           "      --names=FILE    the genders of the characters, as --list-names writes\n"
           "                      them and corrected: \"м\", \"ж\" or \"?\" (either)\n"
           "      --corrections=FILE\n"
           "                      give the stretches listed in FILE the voices it names, as\n"
           "                      the window saves them for this text and mode\n"
           "  -o, --output=FILE   write the result to FILE instead of standard output;\n"
           "                      an existing FILE is replaced\n"
           "      --mode=MODE     how dialogue is found: exact (default) takes one dialogue\n"
           "                      dash for the whole text from its last line that opens with\n"
           "                      one; book finds dialogue line by line, as in printed books,\n"
           "                      and keeps the text's own dashes\n"
           "      --format=FORMAT what the voice switches are written as: sapi (default),\n"
           "                      SAPI 5 XML voice tags; ssml, an SSML 1.1 document in\n"
           "                      UTF-8, each stretch of text in a voice element of its own;\n"
           "                      or the text spoken by espeak-ng into a sound file: wav,\n"
           "                      flac, ogg (Vorbis), opus, mp3 or m4b (an audiobook: AAC\n"
           "                      in MP4 with chapter marks and the cover), which needs\n"
           "                      --output or a standard output that is no terminal\n"
           "      --bitrate=KBPS  encode m4b, ogg, opus or mp3 at KBPS kilobits a second,\n"
           "                      8 to 320 (default: 64, opus 32)\n"
           "      --split=chapters\n"
           "                      with a sound format: one file per chapter, named\n"
           "                      \"NNN - Title.ext\", into the folder --output names;\n"
           "                      NNN is as wide as the last chapter's number\n"
           "      --spoken        write SAPI tags around the text as a narrator says it, as\n"
           "                      SSML and sound always have it: ё restored, numbers, Roman\n"
           "                      numerals and abbreviations in words, footnote markers and\n"
           "                      scene-break asterisks left unsaid, pauses between lines\n"
           "      --pause=LIST    the pauses of the spoken text in seconds, such as\n"
           "                      heading=1.2,paragraph=0.6,scene=1.5,chapter=2 (the\n"
           "                      defaults): after a heading, between paragraphs, at a\n"
           "                      scene break, at a chapter's end\n"
           "      --lexicon=FILE  say the words of FILE as it tells: UTF-8 lines\n"
           "                      word=pronunciation, a text said instead or the word with\n"
           "                      + after its stressed vowel (замок=замо+к); # starts a\n"
           "                      comment\n"
           "      --rate=LIST     how fast the voices speak in SSML and sound, in percent\n"
           "                      of their own rate (50 to 250): 110 for every voice, or\n"
           "                      author=90,speech=110 for some (author, speech, male,\n"
           "                      female); 110,author=90 sets all, then the author's\n"
           "      --pitch=LIST    how high they speak, in percent of their own pitch (50 to\n"
           "                      200), given as --rate is; SAPI tags carry neither\n"
           "  -j, --jobs=N        render sound in N processes at a time (default: one for\n"
           "                      each processor); no more than one for each processor\n"
           "                      nor than the free memory holds, which -v tells\n"
           "  -q, --quiet         no progress line on a terminal while sound is rendered\n"
           "      --no-resume     render every chapter again: without it, chapter files\n"
           "                      already made from the same text and settings are kept,\n"
           "                      and a one-file render goes on from where a stopped one\n"
           "                      left off (its samples are kept in\n"
           "                      $XDG_CACHE_HOME/sermora/renders until the file is\n"
           "                      complete); -v tells how many chapters were kept\n"
           "      --encoding=ENC  the encoding of a text FILE: cp1251 (default), utf-8,\n"
           "                      koi8-r, or auto to tell it from a byte-order mark\n"
           "                      (UTF-8, UTF-16 or UTF-32), from where its NUL bytes fall\n"
           "                      (UTF-16 or UTF-32), from its being UTF-8, or from its\n"
           "                      Russian letters\n"
           "      --input-format=FORMAT\n"
           "                      read FILE as text, fb2 or epub; auto (default) tells\n"
           "                      the format from the content\n"
           "      --output-encoding=ENC\n"
           "                      the encoding of the result: cp1251, utf-8 or koi8-r\n"
           "                      (default: that of FILE, UTF-8 for a book; SSML is\n"
           "                      always UTF-8)\n"
           "  -v, --verbose       tell on standard error the encodings read and written\n"
           "      --list-voices   print the names of the installed voices, one a line;\n"
           "                      with -v, each tells whether it renders to sound\n"
           "      --list-names    print the characters whose speech the book mode finds,\n"
           "                      one a line in UTF-8: the name, a tab, \"м\", \"ж\" or \"?\"\n"
           "                      for a man, a woman or either, a tab and how often the\n"
           "                      author's words name them as the speaker\n"
           "  -h, --help          display this help and exit\n"
           "      --version       output version information and exit\n"
           "\n"
           "The dialogue rules read each character as its Windows-1251 byte; a character\n"
           "that code page lacks (é, a stress mark, an emoji) counts as a letter: a line\n"
           "that opens with one is no dialogue, it is never taken for the dialogue dash, and\n"
           "it is written out as it came in. KOI8-R, which has no em dash, gets a\n"
           "hyphen-minus where a voice switch puts one.\n"
           "\n"
           "Voice names are given in UTF-8 and written in the encoding of the result; in\n"
           "Windows-1251 a character it lacks becomes a close equivalent or \"?\".\n"
           "\n"
           "Sound is saved as text is: a file takes its name only once it is complete, and\n"
           "a device, a FIFO or a pipe gets the sound as a stream, which wav cannot be.\n"
           "Ctrl+C stops the rendering: the files of chapters already finished stay, the\n"
           "one being written is dropped.\n"
           "\n"
           "Exit status: 0 on success, 1 when a file, the speech service or the speech\n"
           "engine fails, 2 when the command line is wrong, 130 when interrupted.\n";
}

} // namespace sermora::cli
