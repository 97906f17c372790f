#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sermora {

// Counts the attributes of each start tag of a document in its raw bytes, a chunk at a time,
// before a parser sees them, and stops a document whose tag has more than the limit allows. The
// markup is read as ASCII: comments, CDATA sections, declarations, processing instructions and,
// in HTML, the content of <script> and <style> hold no tags; NUL bytes are passed over, so that
// the markup of UTF-16 and UTF-32 is read as well.
class AttributeBound {
public:
    // XML counts an attribute by its '=', as libxml2's XML parser takes none without a value;
    // HTML by its name, as an HTML attribute may have no value.
    enum class Syntax { Xml, Html };

    AttributeBound(Syntax syntax, std::size_t limit) : syntax_(syntax), limit_(limit) {}

    // Takes the next chunk of the document. Raises EBookContentError at a start tag of more
    // attributes than the limit.
    void Scan(std::string_view chunk);

private:
    enum class State {
        Text,
        Open,        // after '<'
        Bang,        // after "<!": a comment, a CDATA section or a declaration
        Comment,     // until "-->"
        CData,       // until "]]>"
        ToClose,     // a declaration, a processing instruction or an end tag, until '>'
        TagName,
        InTag,       // before an attribute's name
        Name,        // in an attribute's name
        AfterName,   // blanks after a name, before '=' or the next name
        BeforeValue, // after '='
        Quoted,      // in a value within quote_
        Unquoted,    // in a value without quotes
        RawText,     // the content of an HTML <script> or <style>, until its end tag
    };

    void Step(char c);
    void CountAttribute();
    void EndTag();

    // The bytes of a tag's name kept: enough to tell <script> and <style>.
    static constexpr std::size_t kKeptNameBytes = 8;

    Syntax syntax_;
    std::size_t limit_;
    State state_ = State::Text;
    std::size_t line_ = 1;
    std::size_t tagLine_ = 1;
    std::size_t attributes_ = 0;
    std::string seen_;    // the opening of a "<!" construct, or the start of a tag's name, lower-case
    std::size_t run_ = 0; // how much of the end of a comment, CDATA section or raw text is seen
    char quote_ = '"';
    bool slash_ = false;  // the tag so far ends in '/': it closes itself
};

} // namespace sermora
