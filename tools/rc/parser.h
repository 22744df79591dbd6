// Reads the statements of a preprocessed resource script:
//
//   STRINGTABLE BEGIN id, "text" ... END
//   id CURSOR "file.cur"
//   id ICON "file.ico"
//   id DIALOG x, y, cx, cy  [STYLE style] [CAPTION "text"] [FONT size, "face"]
//   BEGIN controls END
//
// BEGIN and END may be written { and }. Controls are LTEXT, RTEXT, CTEXT,
// PUSHBUTTON, DEFPUSHBUTTON, GROUPBOX ("text", id, x, y, cx, cy), EDITTEXT
// (id, x, y, cx, cy), ICON (icon, id, x, y [, cx, cy]) and CONTROL ("text",
// id, class, style, x, y, cx, cy); each of the others may end with a style
// that is combined with the statement's default styles, where NOT removes a
// default. Numbers may be written with defined names, parentheses and the
// operators | & + - ~.
#pragma once

#include "tools/rc/preprocessor.h"
#include "tools/rc/script.h"

namespace rc {

// Throws a Diagnostic on the first error.
Script ParseScript(const TokenStream& stream);

}  // namespace rc
