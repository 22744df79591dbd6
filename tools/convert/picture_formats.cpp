// The table of formats. Rows are tried in order and the first whose content
// test passes reads the file, so a format recognised by bytes deep inside
// the file goes before one recognised by a single leading byte.
#include "tools/convert/picture_formats.h"

#include <cstring>

#include "dib/dib_file.h"
#include "formats/gif_reader.h"
#include "formats/pcd_reader.h"
#include "formats/pcx_reader.h"

namespace {

bool IsGifFile(const BYTE* head, DWORD length)
{
    return length >= 6 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0);
}

// A 40-byte information header right after the 14-byte file header.
bool IsDibFile(const BYTE* head, DWORD length)
{
    return length >= 18 && head[14] == 40 && head[15] == 0 && head[16] == 0 && head[17] == 0;
}

// An image pack carries its signature 2,048 bytes in.
bool IsPcdImagePack(const BYTE* head, DWORD length)
{
    return length >= 2055 && std::memcmp(head + 2048, "PCD_IPI", 7) == 0;
}

// PCX files begin with the manufacturer byte 10.
bool IsPcxFile(const BYTE* head, DWORD length)
{
    return length >= 1 && head[0] == 10;
}

BOOL GetGifSize(LPCSTR path, SIZE* size, int)
{
    return GetGifFileSize(path, size);
}
HGLOBAL LoadGif(LPCSTR path, int)
{
    return LoadGifFile(path);
}
BOOL GetDibSize(LPCSTR path, SIZE* size, int)
{
    return GetDibFileSize(path, size);
}
HGLOBAL LoadDib(LPCSTR path, int)
{
    return LoadDibFile(path);
}
BOOL GetPcxSize(LPCSTR path, SIZE* size, int)
{
    return GetPcxFileSize(path, size);
}
HGLOBAL LoadPcx(LPCSTR path, int)
{
    return LoadPcxFile(path);
}

const PictureFormat kPictureFormats[] = {
    {"Photo CD", IsPcdImagePack, GetPcdFileSize, LoadPcdFile},
    {"GIF", IsGifFile, GetGifSize, LoadGif},
    {"DIB", IsDibFile, GetDibSize, LoadDib},
    {"PCX", IsPcxFile, GetPcxSize, LoadPcx},
};

}  // namespace

const PictureFormat* FindPictureFormat(const BYTE* head, DWORD length)
{
    for (const PictureFormat& format : kPictureFormats) {
        if (format.IsFormat(head, length)) return &format;
    }
    return nullptr;
}
