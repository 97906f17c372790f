#pragma once

// Reads an SSML document back with a real XML parser (libxml2), so that the tests see what a
// speech engine sees: whether it is well-formed, and what each body line says in which voice.

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

namespace sermora::test {

// A stretch of text and the name of the voice element around it.
struct Piece {
    std::string voice;
    std::string text;

    friend bool operator==(const Piece&, const Piece&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Piece& piece)
{
    return os << "{" << piece.voice << ": " << piece.text << "}";
}

struct ParsedSsml {
    std::string error; // empty when the document is well-formed SSML of voice elements
    std::vector<std::vector<Piece>> lines; // the printed text of each body line, by voice
    std::vector<std::vector<std::string>> pauses; // the time of each break element of each line
};

inline bool IsElement(xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(node->name)) == name;
}

inline std::string Content(xmlNode* node)
{
    std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(node), xmlFree);
    return text ? reinterpret_cast<const char*>(text.get()) : "";
}

inline std::string Attribute(xmlNode* node, const char* name, const char* ns = nullptr)
{
    std::unique_ptr<xmlChar, decltype(xmlFree)> value(
        ns ? xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(ns))
           : xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)),
        xmlFree);
    return value ? reinterpret_cast<const char*>(value.get()) : "<none>";
}

// Parses `document`, which must be a speak element of the SSML namespace and version 1.1 whose
// content is voice elements and breaks, with line breaks and blanks between them; a voice element
// holds text, sub, phoneme and prosody elements and breaks. The body's lines are the lines between the one that opens
// speak and the one that closes it.
inline ParsedSsml ParseSsml(const std::string& document)
{
    ParsedSsml parsed;
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(document.data(), static_cast<int>(document.size()), "ssml.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc) {
        const xmlError* error = xmlGetLastError();
        parsed.error = std::string("not well-formed: ") + (error && error->message ? error->message : "?");
        return parsed;
    }
    xmlNode* speak = xmlDocGetRootElement(doc.get());
    if (std::string(reinterpret_cast<const char*>(speak->name)) != "speak" || !speak->ns
        || std::string(reinterpret_cast<const char*>(speak->ns->href)) != "http://www.w3.org/2001/10/synthesis"
        || Attribute(speak, "version") != "1.1" || Attribute(speak, "lang", "http://www.w3.org/XML/1998/namespace") == "<none>") {
        parsed.error = "the root is not an SSML 1.1 speak element with a language";
        return parsed;
    }
    std::vector<std::vector<Piece>> lines(1);
    std::vector<std::vector<std::string>> pauses(1);
    for (xmlNode* node = speak->children; node; node = node->next) {
        if (node->type == XML_TEXT_NODE) {
            for (const char c : Content(node)) {
                if (c == '\n') {
                    lines.emplace_back();
                    pauses.emplace_back();
                } else if (c != ' ' && c != '\t') {
                    parsed.error = "text outside a voice element";
                }
            }
        } else if (IsElement(node, "voice")) {
            for (xmlNode* child = node->children; child; child = child->next) {
                if (IsElement(child, "break"))
                    pauses.back().push_back(Attribute(child, "time"));
                else if (child->type != XML_TEXT_NODE && !IsElement(child, "sub") && !IsElement(child, "phoneme")
                         && !IsElement(child, "prosody"))
                    parsed.error = "a voice element holds more than text, sub, phoneme, prosody and break elements";
            }
            lines.back().push_back({Attribute(node, "name"), Content(node)});
        } else if (IsElement(node, "break")) {
            pauses.back().push_back(Attribute(node, "time"));
        } else {
            parsed.error = "something other than a voice element or a break in speak";
        }
    }
    // Before the first line break is the rest of the line that opens speak; after the last one
    // the line that closes it.
    if (lines.size() < 2 || !lines.front().empty() || !lines.back().empty()) {
        parsed.error = "the body does not stand on lines of its own";
    } else {
        parsed.lines.assign(lines.begin() + 1, lines.end() - 1);
        parsed.pauses.assign(pauses.begin() + 1, pauses.end() - 1);
    }
    return parsed;
}

} // namespace sermora::test
