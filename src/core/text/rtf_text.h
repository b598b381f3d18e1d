#pragma once

#include <string>
#include <string_view>

namespace orv {

// The service may leave "error.log" as rich text (for instance after someone saved it from WordPad). The
// error-log page shows only its text, so the core carries a small reader instead of a rich-text engine.

// Whether the bytes are rich text: they begin with "{\rtf" (control words are case-sensitive).
bool isRichText(std::string_view bytes);

// The visible text of a rich-text document as UTF-8, one line per paragraph, lines joined with "\n".
//
// - \par and \line break the line; \tab and a literal tab give "\t".
//   The paragraph mark that ends the last paragraph starts no further line ("a\par b\par}" gives "a\nb").
//   A backslash directly before CR or LF counts as \par; any other CR and LF in the source is ignored.
// - Text bytes and \'hh escapes are code page 1250. \uN is the UTF-16 unit N (N + 65536 when negative;
//   surrogate pairs are joined, lone surrogates and values outside -32768..65535 give U+FFFD); the next
//   \ucN characters (1 unless set; scoped to the group) are its fallback and are skipped. A skipped
//   character is one text byte, one \'hh, or one control word or symbol; a brace ends the skipping.
// - Groups that are not text are skipped with everything in them: ignorable destinations ({\*...}), the
//   font, colour and list tables, the stylesheet, document info, pictures and objects' data, headers and
//   footers, field instructions (the field's \fldrslt stays), bookmarks and index entries. \binN data is
//   always stepped over, so braces inside it do not count.
// - \~ is a non-breaking space, \_ a hyphen, \- (optional hyphen) is dropped; \{ \} \\ are the literal
//   characters; \emdash \endash \bullet \lquote \rquote \ldblquote \rdblquote give their characters. Every
//   other control word or symbol is ignored. A control word's delimiting space is part of the word.
// - The document ends where its outermost group closes; whatever follows (WordPad adds CR LF and a NUL)
//   is not text. NUL bytes are dropped everywhere.
//
// Malformed input never fails: unbalanced braces, truncated escapes and huge numbers give the text that
// can be read. The time is linear in the size of the input and nothing recurses.
std::string rtfToPlainUtf8(std::string_view rtf);

}  // namespace orv
