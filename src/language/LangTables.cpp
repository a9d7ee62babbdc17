// The English and Indonesian text tables. Row order follows the order in which the
// texts are grouped for translators: menus, context menus, dialogs, tips, messages.
#include "language/LangTables.h"

#include "language/TextIds.h"
#include "resources/Commands.h"

#include <algorithm>
#include <iterator>

namespace {

// This table also fixes the slots of TLoadedStringLang: the row's position is the slot, so
// kTextMenuFile is 0 and IDM_OPEN is 1. A new row needs kSlots raised with it, and each ID should
// occur once, since lookups stop at the first match. In menu texts "&" marks the access key and
// "\t" sets off the shortcut, which is only a label there; changing it does not change the key.
const TLangItem kEnglishItems[] = {
    {kTextMenuFile, "[ FILE ]"},
    {IDM_OPEN, "&Open...\tCtrl+O"},
    {IDM_RELOAD, "Reload\tF5"},
    {IDM_RECENTFILES, "&Recent Files...\tCtrl+R"},
    {IDM_FILEINFO, "File Info\tCtrl+I"},
    {IDM_EXIT, "E&xit\tAlt+F4"},
    {kTextMenuEdit, "[ EDIT ]"},
    {IDM_COPY, "&Copy\tCtrl+C"},
    {IDM_COPYALL, "Copy &All\tAlt+C"},
    {IDM_SELECTALL, "&Select All\tCtrl+A"},
    {kTextMenuSettings, "[ &QUARTZLOOM SETTINGS ]"},
    {IDM_SHOWTOOLBAR, "Show &Toolbar"},
    {IDM_CUSTOMIZETOOLBAR, "&Customize Toolbar..."},
    {IDM_SHOWSTATUSBAR, "Show &Statusbar"},
    {IDM_SHOWOPTION, "Show Option\tF3"},
    {IDM_REUSEWINDOW, "&Reuse Window"},
    {IDM_ALWAYSONTOP, "&Always On Top"},
    {IDM_MINIMIZETOTRAY, "&Minimize To Tray"},
    {IDM_URLDETECTION, "Enable &URL Detection"},
    {IDM_RANDOMIZE, "Enable Rand&omize"},
    {IDM_WRAP, "Enable &Wrap"},
    {IDM_DIRECTSCROLLING, "Enable &Direct Scrolling"},
    {IDM_COPYONSELECT, "Copy on Select"},
    {IDM_BOXSELECT, "&Box Select Mode"},
    {kTextMenuEscKey, "Esc &Key Function"},
    {IDM_ESCMINIMIZE, "&Minimize QUARTZLOOM"},
    {IDM_ESCEXIT, "E&xit QUARTZLOOM"},
    {IDM_ESCNOTHING, "&Do Nothing"},
    {IDM_REMEMBERFACE, "Remember Last &FontFace"},
    {IDM_REMEMBERSCHEME, "Remember Last Sc&heme"},
    {IDM_REMEMBERRECENT, "Remember Last R&ecent Files"},
    {IDM_CLEARRECENT, "Clear Recent Files on Next Start"},
    {IDM_REGISTERSHELL, "Register Shell Extension"},
    {kTextMenuLanguage, "[ &LANGUAGE ]"},
    {IDM_ENGLISH, "English   (default)"},
    {IDM_INDONESIAN, "Indonesian"},
    {IDM_CONTRIBUTE, "You want To Contrib??"},
    {kTextMenuInfo, "[ &INFO ]"},
    {IDM_ABOUT, "About QUARTZLOOM\tF1"},
    {IDM_ABOUTTRANSLATION, "About Translation"},
    {IDM_LINK_OPENFILE, "Open File"},
    {IDM_LINK_COPYFILETO, "Copy File to..."},
    {IDM_LINK_DELETEFILE, "Delete File"},
    {IDM_LINK_MOVEFILETO, "Move File to..."},
    {IDM_LINK_COPYFILESHORTCUTTO, "Copy Shortcut to..."},
    {IDM_LINK_GOTOFOLDER, "Goto Folder"},
    {IDM_LINK_FILEPROPERTIES, "File Properties"},
    {IDM_LINK_COPYFILE, "Copy File"},
    {IDM_LINK_CUTFILE, "Cut File (Paste Anywhere)"},
    {IDM_LINK_OPENWEBLINK, "Open Weblink"},
    {IDM_LINK_OPENINNEWWINDOW, "Open in New Window"},
    {IDM_LINK_COPYURLSHORTCUTTO, "Copy Shortcut to..."},
    {IDM_LINK_COPYSHORTCUTTEXT, "Copy Shortcut (as Text)"},
    {kTextContextCopy, "Copy\tCtrl+C"},
    {kTextContextCopyAll, "Copy All\tAlt+C"},
    {kTextContextSelectAll, "Select All\tCtrl+A"},
    {kTextTrayOpen, "Open QUARTZLOOM"},
    {kTextTrayClose, "Close QUARTZLOOM"},
    {kTextRecentFilesTitle, "Recently Viewed Files"},
    {1072, "Remember Last Recent Files"},
    {1075, "Clear Recent Files on Next Start"},
    {1080, "Clear Non Existing on Next Start"},
    {1078, "Close After Action"},
    {1086, "Remove Selected"},
    {1084, "Clear Non Existing File"},
    {1074, "Clear All Now"},
    {1085, "Goto Folder"},
    {1005, "Show StatusBar"},
    {1056, "Show Toolbar"},
    {1004, "Customize Toolbar"},
    {1047, "Clear on next start"},
    {1011, "Remember Recent file(s)"},
    {1015, "Clear Now"},
    {1089, " [ Register Shell Extension ] "},
    {1003, "Yess..!! Every program starts.. please.."},
    {1022, "Register"},
    {1057, "Restore"},
    {1037, "Create Desktop Link"},
    {1090, " [ Esc Key Function ] "},
    {1028, "Minimize Window"},
    {1031, "Exit Window"},
    {1035, "Do Nothing (default)"},
    {1006, "Reuse Window"},
    {1008, "Always on Top"},
    {1082, "Copy on select"},
    {1009, "Minimize to Tray"},
    {1012, "Save Setting on Exit"},
    {1083, "Box Select Mode"},
    {1014, "Enable URL Detection"},
    {1018, "- Execute on:  - "},
    {1016, "Just no key"},
    {1017, "With Ctrl key"},
    {1029, "- Enable on:  - "},
    {1032, "HTTP"},
    {1034, "Email"},
    {1038, "File"},
    {1040, "All"},
    {1091, " [ Randomize ] "},
    {1061, "Enable Randomize"},
    {1065, "Scheme"},
    {1066, "FontFace"},
    {1067, "Both"},
    {1026, "- Wrap Mode:  - "},
    {1063, "Enable Wrap"},
    {1092, "Next Wrapping Mode:"},
    {1021, "Wrap by Word"},
    {1020, "Wrap by Char"},
    {1093, " [ More ] "},
    {1068, "Direct Scrolling"},
    {1064, "Remember Last Scheme"},
    {1062, "Remember Last FontFace"},
    {1070, "Warn Execute File Hyperlink"},
    {1097, "Integrated Explorer Context Menu"},
    {1098, "Always delete file to Recycle bin"},
    {1107, "Click Icon to browse new Icon file.\n"},
    {1109, "Icon Index of Current File type"},
    {1124, "Register Current"},
    {1126, "Un-Register Current"},
    {1094, "Select Scheme: "},
    {1095, " [ preview ] - Click / Drag Mouse over Preview Box "},
    {1054, "Load Extern"},
    {1050, "Load Intern"},
    {1096, "Restore:"},
    {1045, "Current"},
    {1043, "All"},
    {1044, "Apply"},
    {1046, "Cancel"},
    {kTextFileInfoTitle, "FILE INFO"},
    {1059, "EXPORT"},
    {1058, "GOTO FOLDER"},
    {IDT_OPEN, "Open"},
    {IDT_RELOAD, "Reload"},
    {IDT_COPY, "Copy"},
    {IDT_TOGGLEWRAP, "Toggle Wrap"},
    {IDT_BOXSELECT, "Box Select Mode"},
    {IDT_NORMALSELECT, "Normal Select Mode"},
    {IDT_ENABLEHYPERLINK, "Enable Hyperlink"},
    {IDT_DISABLEHYPERLINK, "Disable Hyperlink"},
    {IDT_SELECTFACE, "Select FontFace"},
    {IDT_SELECTSCHEME, "Select Scheme"},
    {IDT_OPTION, "Option"},
    {IDT_EXIT, "Exit :("},
    {kTextProgramName, "QUARTZLOOM"},
    {kTextEmptyDocument, "Empty document"},
    {kTextReadOnly, " "},
    {kTextOpening, "Opening \"%s\"..."},
    {kTextOpenError, "Error while opening \"%s\"!\nLocked by other application??"},
    {kTextRecentMissing, "File not found or Locked!!\nRemove it from the list?"},
    {kTextOpenAnotherWindow, "Open another QUARTZLOOM window?"},
    {kTextFileNotFound, "The specified file was not found."},
    {kTextPurgeFailed, "Error while purging Recent Files."},
    {kTextPurgeSucceeded, "Succeed purging Recent Files."},
    {kTextOnlyOneFile, "Only one file can be dropped at the same time!\nThe first one will be load."},
    {kTextNotFoundOrUnicode, "File \"%s\" not found!! or Marked as Unicode Filename.\nPlease rename as ANSI Filename, and then try to reload the File."},
    {kTextProgramShortcut, "Shortcut to QUARTZLOOM"},
    {kTextShortcutTo, "Shortcut to "},
    {kTextStatusFileMissing, "Status: File not Exist."},
    {kTextStatusFileExists, "Status: File Exist."},
    {kTextStatusNoFile, "Status: No Selected File."},
    {kTextWarnExecute, "- Are you sure want to open this file:\n  (\"%s\") ..??\n\n- Please activate your AntiVirus Program to ensure this file is \"CLEAN\".\n- You can disable this warning message (Look at Option Window).\n\n\tClick YES to continue, Click NO to Abort."},
    {kTextTooLargeForMemory, "Error while opening \"%s\"!\nThe file is too large for memory."},
};

// Rows are found by ID, so their order need not match the English table, though keeping it makes
// the two easy to compare. An ID that has no row here gives an empty text, not the English one,
// and an ID unknown to the English table is not loaded at all. The messages with a "%s" for the
// file name have exactly one in both languages; a translation must keep it, because the caller
// supplies the argument without knowing the language.
const TLangItem kIndonesianItems[] = {
    {kTextMenuFile, "[ &FILE ]"},
    {IDM_OPEN, "&Buka...\tCtrl+O"},
    {IDM_RELOAD, "Buka Ulang\tF5"},
    {IDM_RECENTFILES, "&Resensi File...\tCtrl+R"},
    {IDM_FILEINFO, "File Info\tCtrl+I"},
    {IDM_EXIT, "&Keluar\tAlt+F4"},
    {kTextMenuEdit, "[ &EDIT ]"},
    {IDM_COPY, "&Salin\tCtrl+C"},
    {IDM_COPYALL, "Salin &Semua\tAlt+C"},
    {IDM_SELECTALL, "&Pilih Semua\tCtrl+A"},
    {kTextMenuSettings, "[ &PENGESETAN QUARTZLOOM ]"},
    {IDM_SHOWTOOLBAR, "Tampilkan &Toolbar"},
    {IDM_CUSTOMIZETOOLBAR, "&Set Toolbar..."},
    {IDM_SHOWSTATUSBAR, "Tampilkan &StatusBar"},
    {IDM_SHOWOPTION, "Tampilkan Pengesetan Window\tF3"},
    {IDM_REUSEWINDOW, "&Pakai Ulang Window"},
    {IDM_ALWAYSONTOP, "Se&lalu di Depan"},
    {IDM_MINIMIZETOTRAY, "&Kecilkan di Tray"},
    {IDM_URLDETECTION, "Aktifkan Deteksi &URL"},
    {IDM_RANDOMIZE, "Aktifkan Peng&acakan"},
    {IDM_WRAP, "Aktifkan &Wrap"},
    {IDM_DIRECTSCROLLING, "Aktifkan &DirectScroll"},
    {IDM_COPYONSELECT, "Salin Saat Memilih"},
    {IDM_BOXSELECT, "Pilih &BoxMode"},
    {kTextMenuEscKey, "Fungsi &ESC key"},
    {IDM_ESCMINIMIZE, "&Kecilkan QUARTZLOOM"},
    {IDM_ESCEXIT, "K&eluar QUARTZLOOM"},
    {IDM_ESCNOTHING, "&Tanpa Fungsi"},
    {IDM_REMEMBERFACE, "Ingat &FontFace Terakhir"},
    {IDM_REMEMBERSCHEME, "Ingat &Scheme Terakhir"},
    {IDM_REMEMBERRECENT, "Ingat &Resensi File"},
    {IDM_CLEARRECENT, "Hapus Resensi File Saat Mulai"},
    {IDM_REGISTERSHELL, "Register ShellExtension Saat Mulai"},
    {kTextMenuLanguage, "[ &BAHASA ]"},
    {IDM_ENGLISH, "Inggris   (default)"},
    {IDM_INDONESIAN, "Indonesia"},
    {IDM_CONTRIBUTE, "Kamu Mau Kontribusi??"},
    {kTextMenuInfo, "[ &INFO ]"},
    {IDM_ABOUT, "Mengenai QUARTZLOOM\tF1"},
    {IDM_ABOUTTRANSLATION, "Mengenai Alih Bahasa"},
    {IDM_LINK_OPENFILE, "Buka File"},
    {IDM_LINK_COPYFILETO, "Salin File ke..."},
    {IDM_LINK_DELETEFILE, "Hapus File"},
    {IDM_LINK_MOVEFILETO, "Pindahkan File ke..."},
    {IDM_LINK_COPYFILESHORTCUTTO, "Salin Shortcut File ke..."},
    {IDM_LINK_GOTOFOLDER, "Buka Folder"},
    {IDM_LINK_FILEPROPERTIES, "File Properties"},
    {IDM_LINK_COPYFILE, "Salin File"},
    {IDM_LINK_CUTFILE, "Cut lalu Paste Kemana saja"},
    {IDM_LINK_OPENWEBLINK, "Buka Weblink"},
    {IDM_LINK_OPENINNEWWINDOW, "Buka di Window Baru"},
    {IDM_LINK_COPYURLSHORTCUTTO, "Salin Shortcut Url ke..."},
    {IDM_LINK_COPYSHORTCUTTEXT, "Salin Shortcut (sbg Text)"},
    {kTextContextCopy, "Salin\tCtrl+C"},
    {kTextContextCopyAll, "Salin Semua\tAlt+C"},
    {kTextContextSelectAll, "Pilih Semua\tCtrl+A"},
    {kTextTrayOpen, "Buka QUARTZLOOM"},
    {kTextTrayClose, "Tutup QUARTZLOOM"},
    {kTextRecentFilesTitle, "Daftar Resensi File"},
    {1072, "Simpan Resensi File"},
    {1075, "Hapus Resensi File Saat Mulai"},
    {1080, "Hapus yang Tidak ada Saat Mulai"},
    {1078, "Tutup Setelah Aksi"},
    {1086, "Hapus Terpilih"},
    {1084, "Hapus yang Tidak ada"},
    {1074, "Hapus Resensi File"},
    {1085, "Ke Folder"},
    {1005, "Tampilkan StatusBar"},
    {1056, "Tampilkan Toolbar"},
    {1004, "Set Toolbar"},
    {1047, "Hapus Saat Start"},
    {1011, "Simpan Resensi file"},
    {1015, "Hapus"},
    {1089, " [ Register Shell Extension ] "},
    {1003, "Yaaa..!! Lakukan Setiap Program Start.."},
    {1022, "Register"},
    {1057, "Kembali"},
    {1037, "Buat Desktop Link"},
    {1090, " [ Fungsi Esc Key ] "},
    {1028, "Kecilkan Window"},
    {1031, "Keluar Window"},
    {1035, "Tanpa Fungsi (default)"},
    {1006, "Pakai Ulang Window"},
    {1008, "Selalu di Depan"},
    {1082, "Salin saat Pilih"},
    {1009, "Kecilkan di Tray"},
    {1012, "Simpan saat Keluar"},
    {1083, "BoxSelect Mode"},
    {1014, "Aktifkan URL Detection"},
    {1018, "- Fungsikan dengan:  - "},
    {1016, "Tanpa key"},
    {1017, "Dgn Ctrl key"},
    {1029, "- Aktifkan pada:  - "},
    {1032, "HTTP"},
    {1034, "Email"},
    {1038, "File"},
    {1040, "Semua"},
    {1091, " [ Pengacakan ] "},
    {1061, "Aktifkan Pengacakan"},
    {1065, "Scheme"},
    {1066, "FontFace"},
    {1067, "Keduanya"},
    {1026, "- Wrap Mode:  - "},
    {1063, "Aktifkan Wrap"},
    {1092, "Wrapping Mode Setelah ini:"},
    {1021, "Wrap Kata"},
    {1020, "Wrap Hurup"},
    {1093, " [ Pengesetan Lainnya ] "},
    {1068, "Aktifkan Direct Scrolling"},
    {1064, "Ingat Scheme Terakhir"},
    {1062, "Ingat FontFace Terakhir"},
    {1070, "Ingatkan Saat Membuka File Hyperlink"},
    {1097, "Gunakan Explorer Context Menu"},
    {1098, "Selalu Hapus File ke Recycle bin"},
    {1107, "Klik Icon untuk pilih file Icon baru\n"},
    {1109, "Icon Index dari Tipe file Terpilih"},
    {1124, "Register Terpilih"},
    {1126, "Un-Register Terpilih"},
    {1094, "Pilih Scheme: "},
    {1095, " [ Tampilan ] - Klik / Geser Mouse di Preview Box "},
    {1054, "Eksternal"},
    {1050, "Internal"},
    {1096, "Batalkan:"},
    {1045, "Terpilih"},
    {1043, "Semua"},
    {1044, "Jadi"},
    {1046, "Batal"},
    {kTextFileInfoTitle, "FILE INFO"},
    {1059, "SIMPAN"},
    {1058, "KE FOLDER"},
    {IDT_OPEN, "Buka"},
    {IDT_RELOAD, "Buka Ulang"},
    {IDT_COPY, "Salin"},
    {IDT_TOGGLEWRAP, "Non/Aktifkan Wrap"},
    {IDT_BOXSELECT, "Box Select Mode"},
    {IDT_NORMALSELECT, "Normal Select Mode"},
    {IDT_ENABLEHYPERLINK, "Aktifkan Hyperlink"},
    {IDT_DISABLEHYPERLINK, "Non Aktifkan Hyperlink"},
    {IDT_SELECTFACE, "Pilih FontFace"},
    {IDT_SELECTSCHEME, "Pilih Scheme"},
    {IDT_OPTION, "Pengesetan"},
    {IDT_EXIT, "Keluar :("},
    {kTextProgramName, "QUARTZLOOM"},
    {kTextEmptyDocument, "Dokumen baru"},
    {kTextReadOnly, " "},
    {kTextOpening, "Sedang membuka \"%s\"..."},
    {kTextOpenError, "Eror saat membuka \"%s\"!\nTerkunci oleh program lain??"},
    {kTextRecentMissing, "File tidak ditemukan atau Terkunci!!\nHapus dari daftar?"},
    {kTextOpenAnotherWindow, "Buka QUARTZLOOM window lainnya?"},
    {kTextFileNotFound, "File yang kamu pilih tidak ada."},
    {kTextPurgeFailed, "Eror saat penghapusan Resensi File."},
    {kTextPurgeSucceeded, "Penghapusan Resensi File sukses."},
    {kTextOnlyOneFile, "Hanya satu file yang dapat ditaruh ke window!\nFile pertama saja yang akan di buka."},
    {kTextNotFoundOrUnicode, "File \"%s\" tidak ada!! atau nama File berformat UNICODE.\nTolong ubah nama File ke format ANSI, lalu coba buka ulang."},
    {kTextProgramShortcut, "Shortcut ke QUARTZLOOM"},
    {kTextShortcutTo, "Shortcut to "},
    {kTextStatusFileMissing, "Status: File Tidak Ada."},
    {kTextStatusFileExists, "Status: File Ada."},
    {kTextStatusNoFile, "Status: Tidak ada file yang dipilih."},
    {kTextWarnExecute, "- Apa kamu yakin mau membuka File ini:\n  (\"%s\") ..??\n\n- Tolong aktifkan Program AntiVirus kamu agar yakin File ini \"BEBAS\" dari Virus.\n- Kamu bisa Me-NonAktifkan peringatan ini (Lihat di Pengesetan).\n\n\tPilih YES untuk Lanjut, Pilih NO untuk Batal."},
    {kTextTooLargeForMemory, "Eror saat membuka \"%s\"!\nFile terlalu besar untuk memori."},
};

// A row's position must equal its language number: ApplyLanguage picks by position, while
// ActiveLanguageIndex reports the number. If the two differed, applying a reported index would
// switch to another language. Too many rows do not compile, but a raised kLanguageCount without a
// new row would leave an entry with no items, whose texts are all empty. The item counts come from
// std::size and so follow the tables.
const TLANGUAGE kLanguages[kLanguageCount] = {
    {kLanguageEnglish, "English", "QUARTZLOOM", "06 Oct 2oo6",
     kEnglishItems, std::size(kEnglishItems)},
    {kLanguageIndonesian, "Indonesia", "QUARTZLOOM", "06 Oct 2oo6",
     kIndonesianItems, std::size(kIndonesianItems)},
};

// Brings any number into the range of kLanguages, so that an unusable index still picks a
// language: -1 becomes 0, and kLanguageCount becomes kLanguageCount - 1. The callers can then
// index the array without a check of their own.
int ClampLanguageIndex(int index) {
    return std::min(std::max(index, 0), kLanguageCount - 1);
}

// Points into kLanguages and is never null. It starts at English, so LookupLangText has a table to
// search even before the first ApplyLanguage.
const TLANGUAGE* activeLanguage = &kLanguages[kLanguageEnglish];
// The texts of the active language by slot. ApplyLanguage copies them in from the tables, so it
// has to run before LangText can return them. There is no lock around this object or the pointer
// above, so a language change must not overlap with reads on another thread.
TLoadedStringLang loadedStrings;

// Position of id in the English table, which defines the slots of TLoadedStringLang.
int SlotOf(int32_t id) {
    // Searches from the front, so the first row wins if an ID is repeated, and the slot of the
    // later row would stay unused. Each text lookup walks this list, which is fine for labels and
    // messages but worth knowing in a loop.
    for (size_t i = 0; i < std::size(kEnglishItems); ++i)
        if (kEnglishItems[i].ID == id)
            return static_cast<int>(i);
    // No such ID. Text turns this into an empty string and Assign into doing nothing, so neither
    // uses it as an index.
    return -1;
}

} // namespace

// The index is clamped, so the reference is valid for any number. A caller listing the languages
// must stop at kLanguageCount itself, as going further returns the last one again and again.
const TLANGUAGE& LanguageAt(int index) {
    return kLanguages[ClampLanguageIndex(index)];
}

// The English table stands for all languages here. The static_assert in Assign ties this count to
// the number of slots.
size_t LangIdCount() { return std::size(kEnglishItems); }

// Gives the IDs in slot order: position 1 returns IDM_OPEN. Past the end it returns 0, and a
// negative argument, converted to a huge size_t, ends there as well. Loops should be bounded by
// LangIdCount.
int32_t LangIdAt(size_t position) {
    return position < std::size(kEnglishItems) ? kEnglishItems[position].ID : 0;
}

// Returns a reference into the slot, not a copy. The next ApplyLanguage replaces the string behind
// it, so a caller that keeps the text, or a pointer from its c_str(), across a language change
// must copy it first.
const std::string& TLoadedStringLang::Text(int32_t id) const {
    // Static because the function returns a reference: a local string would be gone by the time
    // the caller reads it.
    static const std::string empty;
    int slot = SlotOf(id);
    // Both branches are const strings that outlive the call, so the result refers to one of them
    // directly and no temporary is made.
    return slot < 0 ? empty : texts_[slot];
}

// Takes the text by value and moves it into the slot, so the temporary that ApplyLanguage passes
// is not copied again.
void TLoadedStringLang::Assign(int32_t id, std::string text) {
    // SlotOf returns positions in the English table, and they index texts_ directly. With fewer
    // slots than rows the last IDs would write past the end; this check makes a forgotten kSlots a
    // build error.
    static_assert(std::size(kEnglishItems) == kSlots, "one slot per text ID");
    int slot = SlotOf(id);
    // An ID outside the English table has no slot, and its text is dropped silently.
    if (slot >= 0)
        texts_[slot] = std::move(text);
}

const TLoadedStringLang& LoadedStringLang() { return loadedStrings; }

// The usual way to a text: it reads the loaded copy, not the tables. An unknown ID gives an empty
// string, so a missing row shows as a blank label and not as an error.
const std::string& LangText(int32_t id) { return loadedStrings.Text(id); }

const TLANGUAGE& ActiveLanguage() { return *activeLanguage; }

// The result can be given back to ApplyLanguage to select the same language again, for which the
// row order of kLanguages has to hold.
int ActiveLanguageIndex() { return activeLanguage->Number; }

// Searches the active language's own table and returns a copy, independent of the loaded slots. It
// does not fall back to English: an ID missing from the active table gives an empty string.
std::string LookupLangText(int32_t id) {
    // Bounded by the active table's own count, since the tables need not be equally long.
    for (size_t i = 0; i < activeLanguage->ItemCount; ++i)
        if (activeLanguage->Items[i].ID == id)
            return activeLanguage->Items[i].Text;
    return std::string();
}

// Selects a language and reloads every text from its table. Windows and menus that already copied
// a text keep it until they ask again, so the caller has to refresh them after this.
void ApplyLanguage(int languageIndex) {
    // Must come before the loop: LookupLangText reads this pointer, and with the old value the
    // loop would load the previous language once more.
    activeLanguage = &kLanguages[ClampLanguageIndex(languageIndex)];
    // Runs over the English IDs, whichever language is chosen, so each ID's slot is overwritten
    // and no text of the previous language survives, even where the new one has no row. On a
    // change to Indonesian, i = 1 yields IDM_OPEN, the lookup finds "&Buka...\tCtrl+O", and Assign
    // puts it into slot 1.
    for (size_t i = 0; i < LangIdCount(); ++i)
        loadedStrings.Assign(LangIdAt(i), LookupLangText(LangIdAt(i)));
}
