// What a resource script holds once it is read: the records the table writer
// turns into constant data. Texts are UTF-8; sizes and positions are in the
// units of the script (dialog units for dialogs, pixels for images).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct ControlEntry {
    std::string className;  // "Button", "Edit", "Static", "ListBox" or "ComboBox"
    std::string text;
    std::uint16_t textOrdinal = 0;  // an ICON control's icon given by number
    std::int16_t id = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogEntry {
    std::uint16_t id = 0;
    int line = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::uint16_t pointSize = 0;
    std::string faceName;
    std::vector<ControlEntry> items;
};

struct StringEntry {
    std::uint16_t id = 0;
    int line = 0;
    std::string text;
};

// A monochrome cursor; the masks as CursorImage describes them (top row
// first, (width + 7) / 8 bytes a row, leftmost pixel in the high bit).
struct CursorEntry {
    std::uint16_t id = 0;
    int line = 0;
    std::int16_t width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<std::uint8_t> andMask;
    std::vector<std::uint8_t> xorMask;
};

// A colour icon: 0xAARRGGBB pixels, top row first.
struct IconEntry {
    std::uint16_t id = 0;
    int line = 0;
    std::int16_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

struct Script {
    std::vector<DialogEntry> dialogs;
    std::vector<StringEntry> strings;  // ascending ids
    std::vector<CursorEntry> cursors;
    std::vector<IconEntry> icons;
    std::vector<std::string> dependencies;  // the script, its headers and image files
};

}  // namespace rc
