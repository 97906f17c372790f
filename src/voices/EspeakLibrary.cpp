#include "voices/EspeakLibrary.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <optional>

namespace sermora {

namespace {

// Well above anything the library's voice files hold; what goes past them is not a voice file.
constexpr std::size_t kMaxTextBytes = 128;
constexpr std::size_t kMaxEntries = 4096;

std::mutex& LibraryMutex();

// A fork waits until no thread is inside the library, so that the child gets its state whole and
// the lock free: the child has only the thread that forked.
void LockForFork() { LibraryMutex().lock(); }
void UnlockAfterFork() { LibraryMutex().unlock(); }

std::mutex& LibraryMutex()
{
    static std::mutex mutex;
    static const bool forkHandled = pthread_atfork(LockForFork, UnlockAfterFork, UnlockAfterFork) == 0;
    (void)forkHandled;
    return mutex;
}

// Why the library did not start, or empty once it did; set under the lock by the first holder.
struct LibraryState {
    bool tried = false;
    std::string failure;
};

LibraryState& State()
{
    static LibraryState state;
    return state;
}

std::string StatusText(espeak_ng_STATUS status)
{
    char text[256] = {};
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text - 1);
    return "espeak-ng: " + std::string(text, strnlen(text, sizeof text));
}

// Standard error goes to /dev/null while the object lives.
class StandardErrorSilenced {
public:
    StandardErrorSilenced() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0))
    {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~StandardErrorSilenced()
    {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

private:
    int saved_;
};

// Starts the library, without it printing or ending the process on failure.
std::string Initialize()
{
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    if (status == ENS_OK) {
        // libespeak-ng 1.51 tries the sound server as it starts even for output to memory, and the
        // server's client library writes its own failures to standard error ("ftruncate() failed:
        // File too large" under a file size limit), where they would pass for the program's.
        const StandardErrorSilenced silenced;
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    }
    return status == ENS_OK ? std::string() : StatusText(status);
}

// A text of the library's, or nothing when it is missing, empty or too long to be one of its own.
std::optional<std::string> BoundedText(const char* text)
{
    if (text == nullptr)
        return std::nullopt;
    const std::size_t length = strnlen(text, kMaxTextBytes + 1);
    if (length == 0 || length > kMaxTextBytes)
        return std::nullopt;
    return std::string(text, length);
}

VoiceGender GenderOf(unsigned char gender)
{
    switch (gender) {
    case 1:
        return VoiceGender::Male;
    case 2:
        return VoiceGender::Female;
    default:
        return VoiceGender::Unknown;
    }
}

// The voices of a list the library returns, which stays valid only until its next call.
std::vector<EspeakVoice> CopyVoices(const espeak_VOICE** list)
{
    std::vector<EspeakVoice> voices;
    for (std::size_t i = 0; list != nullptr && list[i] != nullptr && i < kMaxEntries; ++i) {
        const espeak_VOICE& voice = *list[i];
        // `languages` is a priority byte followed by a language, repeated: the first one is read.
        const auto language = voice.languages != nullptr && voice.languages[0] != 0
            ? BoundedText(voice.languages + 1)
            : std::nullopt;
        const auto name = BoundedText(voice.name);
        const auto identifier = BoundedText(voice.identifier);
        if (name && identifier && language)
            voices.push_back({*name, *identifier, *language, GenderOf(voice.gender)});
    }
    return voices;
}

} // namespace

EspeakLibraryLock::EspeakLibraryLock() : lock_(LibraryMutex())
{
    LibraryState& state = State();
    if (!state.tried) {
        state.tried = true;
        state.failure = Initialize();
    }
}

bool EspeakLibraryLock::Usable() const { return State().failure.empty(); }

const std::string& EspeakLibraryLock::Failure() const { return State().failure; }

EspeakVoiceList ReadEspeakVoices()
{
    EspeakLibraryLock lock;
    if (!lock.Usable())
        return {};
    EspeakVoiceList list;
    list.voices = CopyVoices(espeak_ListVoices(nullptr));
    espeak_VOICE variantsOnly{};
    variantsOnly.languages = "variant";
    list.variants = CopyVoices(espeak_ListVoices(&variantsOnly));
    return list;
}

} // namespace sermora
