/*
 * A state machine that reads markup in raw bytes and counts each start tag's attributes. Scan
 * skips runs of bytes that cannot change the state and passes the rest, one at a time, to Step.
 * Step moves between states, calls CountAttribute, which raises past the limit, and calls EndTag
 * at each '>' that closes a start tag. The state, line number, quote, kept name and partial
 * terminator all persist between calls, so a tag split across two chunks counts as if it came in
 * one.
 */
#include "books/AttributeBound.h"

#include "books/BookErrors.h"

#include <algorithm>
#include <cstring>

namespace sermora {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `c` may begin an element's name: in XML any letter, in HTML, as libxml2 reads it, an
// ASCII one.
bool IsNameStart(char c, AttributeBound::Syntax syntax)
{
    const char lower = Lower(c);
    // In XML every byte from 0x80 up may begin a name, which covers the lead bytes of non-ASCII
    // UTF-8 letters.
    return (lower >= 'a' && lower <= 'z') || c == '_' || c == ':'
           || (syntax == AttributeBound::Syntax::Xml && static_cast<unsigned char>(c) >= 0x80);
}

} // namespace

void AttributeBound::Scan(std::string_view chunk)
{
    const char* at = chunk.data();
    const char* const end = at + chunk.size();
    while (at < end) {
        // Text, values and the like are passed over at memchr's pace up to the byte that can
        // change the state.
        char wanted = '\0';
        switch (state_) {
        case State::Text: wanted = '<'; break;
        case State::Quoted: wanted = quote_; break;
        case State::ToClose: wanted = '>'; break;
        // Once a terminator has begun (run_ above 0), each byte must go through Step so that a
        // break in it resets the run. The tag states have no wanted byte, so every byte goes
        // through Step.
        case State::Comment: wanted = run_ == 0 ? '-' : '\0'; break;
        case State::CData: wanted = run_ == 0 ? ']' : '\0'; break;
        case State::RawText: wanted = run_ == 0 ? '<' : '\0'; break;
        default: break;
        }
        if (wanted != '\0') {
            const auto* found = static_cast<const char*>(std::memchr(at, wanted, static_cast<std::size_t>(end - at)));
            const char* const next = found ? found : end;
            // Step never sees the skipped bytes, so their line breaks are counted here.
            line_ += static_cast<std::size_t>(std::count(at, next, '\n'));
            at = next;
            // At the chunk's end the state stays as it is, ready for the next chunk.
            if (at == end)
                break;
        }
        Step(*at++);
    }
}

void AttributeBound::Step(char c)
{
    if (c == '\n')
        ++line_;
    // The line count comes first, then NUL is dropped, so UTF-16 "<\0a\0" steps as "<a".
    if (c == '\0')
        return;
    const bool blank = IsBlank(c);
    switch (state_) {
    case State::Text:
        if (c == '<')
            state_ = State::Open;
        return;
    case State::Open:
        if (c == '!') {
            state_ = State::Bang;
            seen_.clear();
        } else if (c == '?' || c == '/') {
            state_ = State::ToClose;
        } else if (IsNameStart(c, syntax_)) {
            state_ = State::TagName;
            tagLine_ = line_;
            attributes_ = 0;
            slash_ = false;
            seen_.assign(1, Lower(c));
        } else if (c != '<') {
            state_ = State::Text;
        }
        return;
    case State::Bang: {
        seen_ += c;
        constexpr std::string_view comment = "--";
        constexpr std::string_view cdata = "[CDATA[";
        // seen_ collects the bytes after "<!". "<!--" becomes Comment and "<![CDATA[" becomes
        // CData. "<!DOCTYPE" leaves both prefixes at 'D' and waits for '>'. "<!>" goes straight
        // back to Text.
        run_ = 0;
        if (seen_ == comment)
            state_ = State::Comment;
        else if (seen_ == cdata)
            state_ = State::CData;
        else if (!comment.starts_with(seen_) && !cdata.starts_with(seen_))
            state_ = c == '>' ? State::Text : State::ToClose;
        return;
    }
    case State::Comment:
    case State::CData:
        // run_ counts a run of '-' or ']'. A '>' after two or more ends the construct, so "--->"
        // ends a comment too.
        if (c == (state_ == State::Comment ? '-' : ']')) {
            ++run_;
            return;
        }
        if (c == '>' && run_ >= 2)
            state_ = State::Text;
        run_ = 0;
        return;
    case State::ToClose:
        if (c == '>')
            state_ = State::Text;
        return;
    case State::TagName:
        if (blank || c == '/' || c == '>' || c == '=')
            break;
        // Names longer than kKeptNameBytes are cut, and a cut name can never equal "script" or
        // "style".
        if (seen_.size() < kKeptNameBytes)
            seen_ += Lower(c);
        return;
    case State::InTag:
    case State::AfterName:
        if (c == '"' || c == '\'') {
            quote_ = c;
            state_ = State::Quoted;
            return;
        }
        if (blank || c == '/' || c == '>' || c == '=')
            break;
        // HTML counts at the first byte of an attribute's name, so a name with no value counts as
        // well.
        if (syntax_ == Syntax::Html)
            CountAttribute();
        state_ = State::Name;
        slash_ = false;
        return;
    case State::Name:
        if (blank || c == '/' || c == '>' || c == '=')
            break;
        return;
    case State::BeforeValue:
        if (c == '"' || c == '\'') {
            quote_ = c;
            state_ = State::Quoted;
        } else if (c == '>') {
            EndTag();
        } else if (!blank) {
            state_ = State::Unquoted;
        }
        return;
    case State::Quoted:
        if (c == quote_)
            state_ = State::InTag;
        return;
    case State::Unquoted:
        if (blank)
            state_ = State::InTag;
        else if (c == '>')
            EndTag();
        return;
    case State::RawText: {
        // "</" and the element's name, in any letter case.
        const char expected = run_ < 2 ? "</"[run_] : seen_[run_ - 2];
        if (Lower(c) == expected) {
            if (++run_ == seen_.size() + 2)
                state_ = State::ToClose;
        } else {
            run_ = c == '<' ? 1 : 0;
        }
        return;
    }
    }
    // In a tag, after its name or an attribute's name, at a blank, '/', '>' or '='.
    if (c == '>') {
        EndTag();
    } else if (c == '=') {
        if (syntax_ == Syntax::Xml)
            CountAttribute();
        state_ = State::BeforeValue;
        slash_ = false;
    } else if (c == '/') {
        // slash_ stays set only if '>' follows, because any later name or '=' clears it.
        state_ = State::InTag;
        slash_ = true;
    } else if (state_ == State::Name) {
        state_ = State::AfterName;
    } else if (state_ == State::TagName) {
        state_ = State::InTag;
    }
}

void AttributeBound::CountAttribute()
{
    if (++attributes_ > limit_)
        throw EBookContentError("its element at line " + std::to_string(tagLine_) + " has more than "
                                + std::to_string(limit_) + " attributes");
}

void AttributeBound::EndTag()
{
    // The content of <script> and <style> is HTML's raw text, unless the tag closes itself.
    const bool raw = syntax_ == Syntax::Html && !slash_ && (seen_ == "script" || seen_ == "style");
    state_ = raw ? State::RawText : State::Text;
    run_ = 0;
}

} // namespace sermora
