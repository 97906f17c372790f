#include "voices/EspeakVoices.h"

#include <algorithm>
#include <utility>

namespace sermora {

namespace {

// espeak-ng copies the name of an SSML voice into a buffer of 40 bytes, and so cuts a longer one.
constexpr std::size_t kMaxSsmlNameBytes = 39;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// espeak-ng matches the names and files of voices without regard to case.
bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// The last part of a voice file's path: "ru" of "zle/ru", "f1" of "!v/f1".
std::string_view FileName(std::string_view identifier)
{
    const std::size_t slash = identifier.rfind('/');
    return slash == std::string_view::npos ? identifier : identifier.substr(slash + 1);
}

// Whether espeak-ng's lookup of a voice by `name` can land on `voice`: by its name, its file's
// path or the path's last part.
bool NamesVoice(std::string_view name, const EspeakVoice& voice)
{
    return EqualIgnoringCase(name, voice.name) || EqualIgnoringCase(name, voice.identifier)
        || EqualIgnoringCase(name, FileName(voice.identifier));
}

// Whether espeak-ng can take `part` as a voice or a variant in a name "<voice>+<variant>":
// printable ASCII without the '+' that parts them.
bool IsNamePart(std::string_view part)
{
    return !part.empty()
        && std::ranges::all_of(part, [](char c) { return c >= 0x20 && c <= 0x7E && c != '+'; });
}

// speech-dispatcher writes a tag's region and dialect in capitals: "ru-LV" for "ru-lv".
std::string ModuleLanguage(std::string_view language)
{
    std::string tag(language);
    for (std::size_t at = tag.find('-'); at < tag.size(); ++at)
        tag[at] = UpperAscii(tag[at]);
    return tag;
}

} // namespace

EspeakVoices::EspeakVoices(std::vector<EspeakVoice> voices, std::vector<EspeakVoice> variants)
    : voices_(std::move(voices)),
      variants_(std::move(variants))
{
}

const EspeakVoices& EspeakVoices::Installed()
{
    static const EspeakVoices installed = [] {
        EspeakVoiceList list = ReadEspeakVoices();
        return EspeakVoices(std::move(list.voices), std::move(list.variants));
    }();
    return installed;
}

std::vector<SynthesisVoice> EspeakVoices::ModuleVoices() const
{
    std::vector<SynthesisVoice> listed;
    listed.reserve(voices_.size() * (variants_.size() + 1));
    for (const EspeakVoice& voice : voices_) {
        const std::string language = ModuleLanguage(voice.language);
        listed.push_back({voice.name, language, "none"});
        for (const EspeakVoice& variant : variants_)
            listed.push_back({voice.name + "+" + variant.name, language, variant.name});
    }
    return listed;
}

std::optional<EngineVoice> EspeakVoices::Find(std::string_view name) const
{
    if (const EspeakVoice* voice = FindVoice(name))
        return Describe(*voice, nullptr);
    // Voices and variants of espeak-ng carry no '+', but other names might: every split is tried.
    for (std::size_t plus = name.find('+'); plus != std::string_view::npos;
         plus = name.find('+', plus + 1)) {
        const EspeakVoice* voice = FindVoice(name.substr(0, plus));
        const EspeakVoice* variant = FindVariant(name.substr(plus + 1));
        if (voice != nullptr && variant != nullptr)
            return Describe(*voice, variant);
    }
    return std::nullopt;
}

std::optional<EngineVoice> EspeakVoices::Find(const SynthesisVoice& listed) const
{
    std::string_view name = listed.name;
    const EspeakVoice* variant = nullptr;
    if (listed.variant != "none") {
        variant = FindVariant(listed.variant);
        const std::string suffix = "+" + listed.variant;
        if (variant == nullptr || !name.ends_with(suffix))
            return std::nullopt;
        name.remove_suffix(suffix.size());
    }
    const EspeakVoice* voice = FindVoice(name);
    if (voice == nullptr || !EqualIgnoringCase(listed.language, voice->language))
        return std::nullopt;
    return Describe(*voice, variant);
}

const EspeakVoice* EspeakVoices::FindVoice(std::string_view name) const
{
    // As espeak-ng does: a voice's name before any voice's file.
    const auto byName = std::ranges::find_if(
        voices_, [&](const EspeakVoice& voice) { return EqualIgnoringCase(name, voice.name); });
    if (byName != voices_.end())
        return &*byName;
    const auto byFile = std::ranges::find_if(
        voices_, [&](const EspeakVoice& voice) { return NamesVoice(name, voice); });
    return byFile != voices_.end() ? &*byFile : nullptr;
}

const EspeakVoice* EspeakVoices::FindVariant(std::string_view name) const
{
    // The module's name of a variant first, then its file, which espeak-ng reads with case.
    const auto byName = std::ranges::find(variants_, name, &EspeakVoice::name);
    if (byName != variants_.end())
        return &*byName;
    const auto byFile = std::ranges::find_if(variants_, [&](const EspeakVoice& variant) {
        return FileName(variant.identifier) == name;
    });
    return byFile != variants_.end() ? &*byFile : nullptr;
}

std::optional<EngineVoice> EspeakVoices::Describe(const EspeakVoice& voice,
                                                  const EspeakVoice* variant) const
{
    std::string name = SelectingName(voice);
    if (!IsNamePart(name))
        return std::nullopt;
    if (variant != nullptr) {
        // A variant that starts with a digit would be read as a variant's number ("ru+11").
        const std::string_view file = FileName(variant->identifier);
        if (!IsNamePart(file) || (file[0] >= '0' && file[0] <= '9'))
            return std::nullopt;
        name += "+" + std::string(file);
    }
    if (name.size() > kMaxSsmlNameBytes)
        return std::nullopt;
    const VoiceGender gender = variant != nullptr && variant->gender != VoiceGender::Unknown
        ? variant->gender
        : voice.gender;
    return EngineVoice{std::move(name), voice.language, gender};
}

std::string EspeakVoices::SelectingName(const EspeakVoice& voice) const
{
    // The file alone ("ru") where nothing else goes by it, else the whole path ("zle/ru"), which
    // espeak-ng matches before a file's last part.
    const std::string_view file = FileName(voice.identifier);
    const auto namedByFile = [&](const EspeakVoice& other) { return NamesVoice(file, other); };
    const auto uses = std::ranges::count_if(voices_, namedByFile)
        + std::ranges::count_if(variants_, namedByFile);
    return std::string(uses == 1 ? file : std::string_view(voice.identifier));
}

std::string EngineVoiceName(std::string_view listedName)
{
    const std::optional<EngineVoice> voice = EspeakVoices::Installed().Find(listedName);
    return voice ? voice->name : std::string(listedName);
}

} // namespace sermora
