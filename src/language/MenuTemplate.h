// The menu bar and the context menus as Windows menu templates (MENUITEMTEMPLATE
// format), written from the loaded language texts without the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Option bits of a template entry.
constexpr uint16_t kMenuOptPopup = 0x0010;
constexpr uint16_t kMenuOptEnd = 0x0080;  // last entry of its level
constexpr uint16_t kMenuOptSeparator = 0x0800;

// The fixed block the system reads the template from.
constexpr size_t kMenuTemplateBlockSize = 2000;

enum class TMenuEntryKind : uint8_t { Item, Separator, Popup, PopupEnd };

// One line of a menu table. An Item shows text textId (then suffix) and sends command;
// a Popup opens the entries up to its PopupEnd, captioned by text textId or, when
// textId is 0, by caption.
struct TMenuEntry {
    TMenuEntryKind kind;
    int32_t textId;
    uint16_t command;
    const char* suffix;
    const char* caption;
};

struct TMenuTable {
    const TMenuEntry* entries;
    size_t count;
};

// The menu bar, and the four context pop-ups (0 text, 1 file link, 2 web link, 3 tray).
TMenuTable MainMenuTable();
TMenuTable ContextMenusTable();

constexpr int kContextMenuText = 0;
constexpr int kContextMenuFileLink = 1;
constexpr int kContextMenuWebLink = 2;
constexpr int kContextMenuTray = 3;

// Converts an ANSI text to UTF-16; the platform side passes the system code page's
// conversion. Without one, bytes are widened as they are, which is exact for the
// ASCII texts of the built-in tables.
using TAnsiToUtf16 = std::u16string (*)(const std::string& ansi);
std::u16string WidenBytes(const std::string& ansi);

// The template of table with the loaded texts of the active language, little-endian.
std::vector<uint8_t> WriteMenuTemplate(const TMenuTable& table, TAnsiToUtf16 convert = WidenBytes);

std::vector<uint8_t> MainMenuTemplate(TAnsiToUtf16 convert = WidenBytes);
std::vector<uint8_t> ContextMenusTemplate(TAnsiToUtf16 convert = WidenBytes);
