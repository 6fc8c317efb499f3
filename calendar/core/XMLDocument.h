// Parsing of XML that comes from outside (stored object states, ' xml' property values): read as
// UTF-8 (bytes that start no complete sequence become U+FFFD), and refused before the parser sees it when elements nest deeper than kMaxXMLDepth (the
// parser, the printer and the loaders recurse once per level).
#pragma once

#include <string>

class TiXmlDocument;
class TiXmlNode;

constexpr int kMaxXMLDepth = 128;

// The text with every byte that starts no complete UTF-8 sequence replaced by U+FFFD
// (well-formed text, including encoded surrogates, is unchanged).
std::string WellFormedUTF8(const char* text);

// Whether no element of the text nests deeper than maxDepth as the parser reads it: a closing tag
// counts only where the parser takes it as one (not inside a comment, CDATA, a declaration, an
// unknown node, a quoted value or a character reference); markup that only looks like an element
// counts too, so the answer errs on the safe side.
bool XMLDepthWithin(const char* text, int maxDepth);

// Parses text into doc; on failure answers false with the parser's error description. A document
// with a character reference to U+0000 is refused too (the parser would cut the value short), and
// so is one whose element the parser never reached.
bool ParseXMLText(TiXmlDocument& doc, const char* text, std::string& error);

// The compact printed form of a node: no indentation, attributes in the order written, a line
// feed after the element.
std::string PrintXML(const TiXmlNode& node);
