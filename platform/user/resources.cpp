// Resource access over the tables the resource compiler wrote. A cursor or
// icon handle is the address of its record; a handle is accepted only when it
// is the address of a record in the tables, so a stray value never reaches
// memory.
#include "platform/user/resources.h"

#include "platform/user/internal.h"
#include "platform/user/stock_cursors.h"

namespace {

// Its address is the program's instance handle.
const char s_programModule = 0;

// The tables of the program's module; empty outside a session.
const ResourceTable& ModuleResources()
{
    static const ResourceTable kNone{};
    const ResourceTable* table = user::Queue().pProgramResources;
    return table ? *table : kNone;
}

bool IsProgram(HINSTANCE instance)
{
    return instance == GetProgramInstance();
}

// The id behind MAKEINTRESOURCE(id); 0 (no resource) for a null name and for
// a name given as text, which the program's resources never use.
WORD OrdinalOf(LPCSTR name)
{
    if (!IS_INTRESOURCE(name)) return 0;
    return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
}

template <typename Resource>
const Resource* FindById(std::span<const Resource> table, WORD id)
{
    for (const Resource& resource : table)
        if (resource.id == id) return &resource;
    return nullptr;
}

template <typename Resource>
bool HoldsImage(std::span<const Resource> table, const void* image)
{
    for (const Resource& resource : table)
        if (static_cast<const void*>(&resource.image) == image) return true;
    return false;
}

}  // namespace

HINSTANCE GetProgramInstance()
{
    return reinterpret_cast<HINSTANCE>(const_cast<char*>(&s_programModule));
}

LPCSTR FindStringResource(UINT id)
{
    const StringResource* found = FindById(ModuleResources().strings, id);
    return found ? found->text : nullptr;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferSize)
{
    if (!buffer || bufferSize <= 0) return 0;
    buffer[0] = '\0';
    if (instance && !IsProgram(instance)) return 0;
    LPCSTR text = FindStringResource(id);
    if (!text) return 0;
    return static_cast<int>(user::CopyTextToBuffer(text, buffer, static_cast<std::size_t>(bufferSize)));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    WORD id = OrdinalOf(name);
    if (id == 0) return nullptr;
    const CursorResource* found = nullptr;
    if (!instance)
        found = FindById(StockCursors(), id);
    else if (IsProgram(instance))
        found = FindById(ModuleResources().cursors, id);
    if (!found) return nullptr;
    return reinterpret_cast<HCURSOR>(const_cast<CursorImage*>(&found->image));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name)
{
    // The platform's stock icons are never drawn by this program.
    WORD id = OrdinalOf(name);
    if (!IsProgram(instance) || id == 0) return nullptr;
    const IconResource* found = FindById(ModuleResources().icons, id);
    if (!found) return nullptr;
    return reinterpret_cast<HICON>(const_cast<IconImage*>(&found->image));
}

const CursorImage* GetCursorImage(HCURSOR cursor)
{
    const void* image = cursor;
    if (!image) return nullptr;
    if (HoldsImage(ModuleResources().cursors, image) || HoldsImage(StockCursors(), image))
        return static_cast<const CursorImage*>(image);
    return nullptr;
}

const IconImage* GetIconImage(HICON icon)
{
    const void* image = icon;
    if (!image || !HoldsImage(ModuleResources().icons, image)) return nullptr;
    return static_cast<const IconImage*>(image);
}

const DialogTemplate* FindDialogTemplate(LPCSTR name)
{
    WORD id = OrdinalOf(name);
    if (id == 0) return nullptr;
    const DialogResource* found = FindById(ModuleResources().dialogs, id);
    return found ? &found->dialog : nullptr;
}
