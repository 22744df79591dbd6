#include "tools/rc/table_writer.h"

#include <cstdio>
#include <sstream>

namespace rc {
namespace {

std::string Hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*Xu", digits, value);
    return text;
}

// Numbers in rows of a fixed count, so the file stays readable in a diff.
template <typename Value>
void WriteArray(std::ostringstream& out, const char* type, const std::string& name, const std::vector<Value>& values,
                int digits, std::size_t perRow)
{
    out << "const " << type << " " << name << "[] = {";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % perRow == 0 ? "\n    " : " ") << Hex(static_cast<std::uint32_t>(values[i]), digits) << ",";
    }
    out << "\n};\n";
}

void WriteDialogs(std::ostringstream& out, const Script& script)
{
    for (const DialogEntry& dialog : script.dialogs) {
        if (dialog.items.empty()) continue;
        out << "const DialogItemTemplate kDialog" << dialog.id << "Items[] = {\n";
        for (const ControlEntry& item : dialog.items) {
            out << "    {" << CppStringLiteral(item.className) << ", " << CppStringLiteral(item.text) << ", "
                << item.textOrdinal << ", " << item.id << ", " << Hex(item.style, 8) << ", " << item.x << ", " << item.y
                << ", " << item.cx << ", " << item.cy << "},\n";
        }
        out << "};\n";
    }
    if (script.dialogs.empty()) return;
    out << "const DialogResource kDialogs[] = {\n";
    for (const DialogEntry& dialog : script.dialogs) {
        out << "    {" << dialog.id << ", {" << Hex(dialog.style, 8) << ", " << dialog.x << ", " << dialog.y << ", "
            << dialog.cx << ", " << dialog.cy << ", " << CppStringLiteral(dialog.caption) << ", " << dialog.pointSize
            << ", " << CppStringLiteral(dialog.faceName) << ", ";
        if (dialog.items.empty())
            out << "{}";
        else
            out << "kDialog" << dialog.id << "Items";
        out << "}},\n";
    }
    out << "};\n";
}

void WriteStrings(std::ostringstream& out, const Script& script)
{
    if (script.strings.empty()) return;
    out << "const StringResource kStrings[] = {\n";
    for (const StringEntry& entry : script.strings)
        out << "    {" << entry.id << ", " << CppStringLiteral(entry.text) << "},\n";
    out << "};\n";
}

void WriteCursors(std::ostringstream& out, const Script& script)
{
    if (script.cursors.empty()) return;
    for (const CursorEntry& cursor : script.cursors) {
        WriteArray(out, "std::uint8_t", "kCursor" + std::to_string(cursor.id) + "And", cursor.andMask, 2, 16);
        WriteArray(out, "std::uint8_t", "kCursor" + std::to_string(cursor.id) + "Xor", cursor.xorMask, 2, 16);
    }
    out << "const CursorResource kCursors[] = {\n";
    for (const CursorEntry& cursor : script.cursors) {
        std::string name = "kCursor" + std::to_string(cursor.id);
        out << "    {" << cursor.id << ", {" << cursor.width << ", " << cursor.height << ", " << cursor.hotX << ", "
            << cursor.hotY << ", " << name << "And, " << name << "Xor}},\n";
    }
    out << "};\n";
}

void WriteIcons(std::ostringstream& out, const Script& script)
{
    if (script.icons.empty()) return;
    for (const IconEntry& icon : script.icons)
        WriteArray(out, "std::uint32_t", "kIcon" + std::to_string(icon.id) + "Pixels", icon.pixels, 8, 8);
    out << "const IconResource kIcons[] = {\n";
    for (const IconEntry& icon : script.icons) {
        out << "    {" << icon.id << ", {" << icon.width << ", " << icon.height << ", kIcon" << icon.id
            << "Pixels}},\n";
    }
    out << "};\n";
}

}  // namespace

std::string CppStringLiteral(const std::string& text)
{
    std::string literal = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            literal += c;
        } else {
            // Always three octal digits: a following digit cannot extend the escape.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            literal += escape;
        }
    }
    return literal + "\"";
}

std::string WriteTables(const Script& script, const std::string& functionName, const std::string& scriptName)
{
    std::string shownName = scriptName;
    for (char& c : shownName)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';  // keeps the comment on its line
    std::ostringstream out;
    out << "// Resource tables written by quirlo-rc from " << shownName << ".\n"
        << "// Do not edit: change the script and rebuild.\n"
        << "#include <cstdint>\n\n"
        << "#include \"platform/user/resource_types.h\"\n\n"
        << "namespace {\n\n";
    WriteDialogs(out, script);
    WriteStrings(out, script);
    WriteCursors(out, script);
    WriteIcons(out, script);
    out << "const ResourceTable kTable = {\n"
        << "    " << (script.dialogs.empty() ? "{}" : "kDialogs") << ",\n"
        << "    " << (script.strings.empty() ? "{}" : "kStrings") << ",\n"
        << "    " << (script.cursors.empty() ? "{}" : "kCursors") << ",\n"
        << "    " << (script.icons.empty() ? "{}" : "kIcons") << ",\n"
        << "};\n\n"
        << "}  // namespace\n\n"
        << "const ResourceTable& " << functionName << "() { return kTable; }\n";
    return out.str();
}

}  // namespace rc
