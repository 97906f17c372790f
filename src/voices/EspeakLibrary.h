#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace sermora {

enum class VoiceGender { Unknown, Male, Female };

// One voice file of espeak-ng as the library describes it.
struct EspeakVoice {
    std::string name; // "Russian", "Russian (Latvia)"; for a variant "female1", "Alicia"
    std::string identifier; // the file under espeak-ng's voice data: "zle/ru", "!v/f1"
    std::string language; // the first language it speaks: "ru", "ru-lv"; "variant" for a variant
    VoiceGender gender = VoiceGender::Unknown;

    bool operator==(const EspeakVoice&) const = default;
};

// libespeak-ng keeps one state for the whole process and is not safe to call from two threads:
// whoever calls it holds this lock. The first lock initialises the library for synchronous
// output; a library that cannot start (no voice data) stays unusable for the process.
class EspeakLibraryLock {
public:
    EspeakLibraryLock();

    EspeakLibraryLock(const EspeakLibraryLock&) = delete;
    EspeakLibraryLock& operator=(const EspeakLibraryLock&) = delete;

    // Whether the library started; if not, Failure() says why and the library must not be called.
    bool Usable() const;
    const std::string& Failure() const;

private:
    std::unique_lock<std::mutex> lock_;
};

struct EspeakVoiceList {
    std::vector<EspeakVoice> voices; // the voices of the languages, mbrola voices left out
    std::vector<EspeakVoice> variants; // the variants any voice can be spoken in
};

// The voices and variants of the installed espeak-ng, each in the library's order; both empty when
// the library cannot start. An entry whose texts are empty or longer than the library's own limits
// is left out, and so is anything past the first few thousand entries.
EspeakVoiceList ReadEspeakVoices();

} // namespace sermora
