/*
 * Turns flat tables of menu entries into the byte stream of a Windows menu template, in the
 * language that is active at the moment of the call. Nesting is held only by Popup and PopupEnd
 * markers, so the writer walks a table once, looking ahead from each entry to learn whether it
 * closes its level. Each text comes from the loaded language texts or a fixed caption, passes
 * through the caller's converter and is appended as little-endian words. Nothing is cached, so
 * after a language change the template has to be written again.
 */
#include "language/MenuTemplate.h"

#include "language/LangTables.h"
#include "language/TextIds.h"
#include "resources/Commands.h"

#include <iterator>

namespace {

// For entries whose text ID and command are the same number; the cast keeps the low 16 bits, the
// width of a template's command word.
constexpr TMenuEntry Item(int32_t id) {
    return {TMenuEntryKind::Item, id, static_cast<uint16_t>(id), nullptr, nullptr};
}
// For entries that show another command's text, or a text with its own ID; suffix is appended
// untranslated.
constexpr TMenuEntry Item(int32_t id, uint16_t command, const char* suffix = nullptr) {
    return {TMenuEntryKind::Item, id, command, suffix, nullptr};
}
constexpr TMenuEntry Separator() { return {TMenuEntryKind::Separator, 0, 0, nullptr, nullptr}; }
constexpr TMenuEntry Popup(int32_t id) { return {TMenuEntryKind::Popup, id, 0, nullptr, nullptr}; }
constexpr TMenuEntry Popup(const char* caption) { return {TMenuEntryKind::Popup, 0, 0, nullptr, caption}; }
constexpr TMenuEntry End() { return {TMenuEntryKind::PopupEnd, 0, 0, nullptr, nullptr}; }

// Each Popup needs its own End, including the nested Esc key one, because the level search counts
// these pairs.
const TMenuEntry kMainMenu[] = {
        Popup(kTextMenuFile),
        Item(IDM_OPEN),
        Item(IDM_RELOAD),
        Item(IDM_RECENTFILES),
        Separator(),
        Item(IDM_FILEINFO),
        Separator(),
        Item(IDM_EXIT),
        End(),
        Popup(kTextMenuEdit),
        Item(IDM_COPY),
        Item(IDM_COPYALL),
        Separator(),
        Item(IDM_SELECTALL),
        End(),
        Popup(kTextMenuSettings),
        Item(IDM_SHOWTOOLBAR),
        Item(IDM_CUSTOMIZETOOLBAR),
        Item(IDM_SHOWSTATUSBAR),
        Item(IDM_SHOWOPTION),
        Separator(),
        Item(IDM_REUSEWINDOW),
        Item(IDM_ALWAYSONTOP),
        Item(IDM_MINIMIZETOTRAY),
        Separator(),
        Item(IDM_URLDETECTION),
        Item(IDM_RANDOMIZE),
        Item(IDM_WRAP),
        Item(IDM_DIRECTSCROLLING),
        Item(IDM_COPYONSELECT),
        Item(IDM_BOXSELECT),
        Popup(kTextMenuEscKey),
        Item(IDM_ESCMINIMIZE),
        Item(IDM_ESCEXIT),
        Item(IDM_ESCNOTHING),
        End(),
        Separator(),
        Item(IDM_REMEMBERFACE),
        Item(IDM_REMEMBERSCHEME),
        Item(IDM_REMEMBERRECENT),
        Item(IDM_CLEARRECENT),
        Separator(),
        Item(IDM_REGISTERSHELL),
        End(),
        Popup(kTextMenuLanguage),
        Item(IDM_ENGLISH),
        Item(IDM_INDONESIAN),
        Separator(),
        Item(IDM_CONTRIBUTE),
        End(),
        Popup(kTextMenuInfo),
        Item(IDM_ABOUT),
        Separator(),
        Item(IDM_ABOUTTRANSLATION),
        End(),
};

// Text ID first, then the command the item sends.
const TMenuEntry kContextMenus[] = {
        Popup("sub Text"),
        Item(kTextContextCopy, IDM_COPY),
        Item(kTextContextCopyAll, IDM_COPYALL),
        Separator(),
        Item(kTextContextSelectAll, IDM_SELECTALL),
        End(),
        Popup("sub File Hyperlink"),
        Item(IDM_LINK_OPENFILE),
        Item(IDM_LINK_COPYFILE),
        Item(IDM_LINK_COPYFILETO),
        Item(IDM_LINK_CUTFILE),
        Item(IDM_LINK_MOVEFILETO),
        Item(IDM_LINK_DELETEFILE),
        Item(IDM_LINK_COPYFILESHORTCUTTO),
        Item(IDM_LINK_GOTOFOLDER),
        Separator(),
        Item(IDM_LINK_COPYSHORTCUTTEXT),
        Item(kTextContextCopyAll, IDM_COPYALL, " (Text)"),
        Item(kTextContextSelectAll, IDM_SELECTALL, " (Text)"),
        Separator(),
        Item(IDM_LINK_FILEPROPERTIES),
        End(),
        Popup("sub URL Hyperlink"),
        Item(IDM_LINK_OPENWEBLINK),
        Item(IDM_LINK_OPENINNEWWINDOW),
        Item(IDM_LINK_COPYURLSHORTCUTTO),
        Separator(),
        Item(IDM_LINK_COPYSHORTCUTTEXT),
        Item(kTextContextCopyAll, IDM_COPYALL),
        Item(kTextContextSelectAll, IDM_SELECTALL),
        End(),
        Popup("sub"),
        Item(kTextTrayOpen, IDM_TRAYOPEN),
        Item(kTextTrayClose, IDM_TRAYCLOSE),
        End(),
};

// Low byte first whatever the host's byte order: 0x0090 is stored as 90 00.
void PutWord(std::vector<uint8_t>& out, uint16_t word) {
    out.push_back(static_cast<uint8_t>(word & 0xFF));
    out.push_back(static_cast<uint8_t>(word >> 8));
}

// The closing zero word is written for an empty text too; without it the reader would take the
// next entry's words as part of this text.
void PutText(std::vector<uint8_t>& out, const std::u16string& text) {
    for (char16_t c : text) PutWord(out, static_cast<uint16_t>(c));
    PutWord(out, 0);
}

// Index of the entry that follows entry i on i's level (past a pop-up's body).
size_t NextOnLevel(const TMenuTable& table, size_t i) {
    if (table.entries[i].kind != TMenuEntryKind::Popup) return i + 1;
    // The count starts at the pop-up itself, so nested pop-ups raise and lower it and only the
    // matching PopupEnd brings it back to 0. For the File pop-up at index 0, whose PopupEnd is at
    // index 8, the result is 9, the Edit pop-up.
    int depth = 0;
    for (size_t j = i; j < table.count; ++j) {
        if (table.entries[j].kind == TMenuEntryKind::Popup)
            ++depth;
        else if (table.entries[j].kind == TMenuEntryKind::PopupEnd && --depth == 0)
            return j + 1;
    }
    // A pop-up without its PopupEnd is taken to run to the end of the table.
    return table.count;
}

// An entry is last when its level goes on with nothing: either the table ends or the enclosing
// pop-up closes. IDM_EXIT is followed by a PopupEnd, and the Info pop-up by the end of the table,
// so both count as last.
bool IsLastOfLevel(const TMenuTable& table, size_t i) {
    size_t next = NextOnLevel(table, i);
    return next >= table.count || table.entries[next].kind == TMenuEntryKind::PopupEnd;
}

std::string EntryText(const TMenuEntry& e) {
    if (e.kind == TMenuEntryKind::Separator) return std::string();
    // Text ID 0 marks a fixed caption that does not change with the language.
    if (e.textId == 0) return e.caption ? e.caption : "";
    // A copy, so that the suffix does not alter the loaded text.
    std::string text = LangText(e.textId);
    if (e.suffix) text += e.suffix;
    return text;
}

}  // namespace

TMenuTable MainMenuTable() { return {kMainMenu, std::size(kMainMenu)}; }
TMenuTable ContextMenusTable() { return {kContextMenus, std::size(kContextMenus)}; }

std::u16string WidenBytes(const std::string& ansi) {
    std::u16string wide;
    // The loop variable must be unsigned: as a negative char, byte 0xE9 would widen to 0xFFE9
    // instead of 0x00E9.
    for (unsigned char c : ansi) wide.push_back(static_cast<char16_t>(c));
    return wide;
}

std::vector<uint8_t> WriteMenuTemplate(const TMenuTable& table, TAnsiToUtf16 convert) {
    if (convert == nullptr) convert = WidenBytes;
    std::vector<uint8_t> out;
    // Only capacity is set aside; the returned size is the number of bytes written, and a longer
    // template simply grows.
    out.reserve(kMenuTemplateBlockSize);
    PutWord(out, 0);  // version
    PutWord(out, 0);  // header size beyond the version word
    for (size_t i = 0; i < table.count; ++i) {
        const TMenuEntry& e = table.entries[i];
        // The format has no closing record; the end of a level is told by kMenuOptEnd on its last
        // entry.
        if (e.kind == TMenuEntryKind::PopupEnd) continue;
        uint16_t option = 0;
        if (e.kind == TMenuEntryKind::Popup) option |= kMenuOptPopup;
        if (e.kind == TMenuEntryKind::Separator) option |= kMenuOptSeparator;
        // The bits combine: the last pop-up of the menu bar gets 0x0010 | 0x0080 = 0x0090.
        if (IsLastOfLevel(table, i)) option |= kMenuOptEnd;
        PutWord(out, option);
        // A pop-up has no command word in this format; writing one would shift everything after
        // it. A separator does have one, here 0, followed by an empty text.
        if (e.kind != TMenuEntryKind::Popup) PutWord(out, e.command);
        PutText(out, convert(EntryText(e)));
    }
    return out;
}

std::vector<uint8_t> MainMenuTemplate(TAnsiToUtf16 convert) { return WriteMenuTemplate(MainMenuTable(), convert); }

std::vector<uint8_t> ContextMenusTemplate(TAnsiToUtf16 convert) {
    return WriteMenuTemplate(ContextMenusTable(), convert);
}
