/*
 * Checks the byte blocks that MainMenuTemplate and ContextMenusTemplate build for the language
 * last set with ApplyLanguage. TTemplateReader decodes a block into a tree of TNode; Commands and
 * CheckLevelBits then reduce or walk that tree to compare command numbers and option bits with the
 * expected ones. The size test and the byte-for-byte test do without the reader, so a mistake in
 * it cannot hide there. The language is state shared by the tests, so each one selects it before
 * building a template and ends with language 0 selected.
 */
#include "language/LangTables.h"
#include "language/MenuTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An independent reader of the MENUITEMTEMPLATE format, as LoadMenuIndirect reads it.
struct TNode {
    uint16_t option = 0;
    // Stays 0 for a pop-up, whose entry has no command word, so Commands shows a pop-up as 0, just
    // like a separator.
    uint16_t command = 0;
    std::string text;  // the UTF-16 text narrowed back (the tables are ASCII)
    std::vector<TNode> children;
};

// Keeps a reference to the bytes, so they must outlive the reader. The tests may pass a temporary
// because ReadAll runs in the same full expression and returns its nodes by value.
class TTemplateReader {
public:
    explicit TTemplateReader(const std::vector<uint8_t>& bytes) : b_(bytes) {}

    // Works once per reader, since pos_ is not rewound. Bytes left over after the last top-level
    // entry are reported as a failure.
    std::vector<TNode> ReadAll() {
        EXPECT_EQ(Word(), 0) << "version";
        EXPECT_EQ(Word(), 0) << "offset";
        std::vector<TNode> bar = ReadLevel();
        EXPECT_EQ(pos_, b_.size()) << "bytes after the last entry";
        return bar;
    }

private:
    uint16_t Word() {
        if (pos_ + 2 > b_.size()) {
            ADD_FAILURE() << "template ends early";
            pos_ = b_.size() + 2;
            return 0x0080;
        }
        // Low byte first: 0x41, 0x9C gives 0x9C41, which is command 40001.
        uint16_t w = static_cast<uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
        pos_ += 2;
        return w;
    }
    // A pop-up's children follow its text directly, so the recursive call starts at pos_ and
    // leaves pos_ at the pop-up's next sibling.
    std::vector<TNode> ReadLevel() {
        std::vector<TNode> level;
        for (;;) {
            TNode n;
            n.option = Word();
            // A pop-up goes from its option straight to its text; reading a command here would
            // swallow the first character of the caption.
            if (!(n.option & kMenuOptPopup)) n.command = Word();
            for (uint16_t c = Word(); c != 0; c = Word()) {
                EXPECT_LT(c, 0x80) << "non-ASCII code unit";
                n.text.push_back(static_cast<char>(c));
            }
            if (n.option & kMenuOptPopup) n.children = ReadLevel();
            level.push_back(n);
            // The END bit closes this level only. The size check also stops a level whose last
            // entry lacks the bit, which CheckLevelBits then reports.
            if ((n.option & kMenuOptEnd) || pos_ >= b_.size()) return level;
        }
    }
    const std::vector<uint8_t>& b_;
    size_t pos_ = 0;
};

// Looks at direct children only; the items of a nested pop-up need a call of their own.
std::vector<uint16_t> Commands(const TNode& popup) {
    std::vector<uint16_t> out;
    for (const TNode& n : popup.children) out.push_back(n.command);
    return out;
}

// Every sub-menu ends with an END entry and nowhere else; separators are bare.
void CheckLevelBits(const std::vector<TNode>& level, const std::string& where) {
    for (size_t i = 0; i < level.size(); ++i) {
        const TNode& n = level[i];
        EXPECT_EQ((n.option & kMenuOptEnd) != 0, i + 1 == level.size()) << where << " #" << i;
        if (n.option & kMenuOptSeparator) {
            EXPECT_EQ(n.command, 0) << where << " #" << i;
            EXPECT_EQ(n.text, "") << where << " #" << i;
            // END is masked out because a separator's position in its level is already checked
            // above; any other extra bit fails.
            EXPECT_EQ(n.option & ~kMenuOptEnd, kMenuOptSeparator) << where << " #" << i;
        }
        EXPECT_EQ(n.option & ~(kMenuOptPopup | kMenuOptEnd | kMenuOptSeparator), 0) << where;
        if (n.option & kMenuOptPopup) CheckLevelBits(n.children, where + "/" + n.text);
    }
}

// Right for ASCII only, as the high byte is always 0. "A" becomes 0x41, 0, 0, 0, the last two
// being the terminator.
std::vector<uint8_t> Utf16Bytes(const char* ascii) {
    std::vector<uint8_t> out;
    for (const char* p = ascii; *p; ++p) {
        out.push_back(static_cast<uint8_t>(*p));
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

}  // namespace

TEST(MenuTemplate, SizesFitTheBlock) {
    ApplyLanguage(0);
    // Exact byte counts, so they move with the texts: one more character in a caption adds 2.
    EXPECT_EQ(MainMenuTemplate().size(), 1626u);
    EXPECT_EQ(ContextMenusTemplate().size(), 1020u);
    ApplyLanguage(1);
    EXPECT_EQ(MainMenuTemplate().size(), 1734u);
    EXPECT_LE(ContextMenusTemplate().size(), kMenuTemplateBlockSize);
    ApplyLanguage(0);
}

TEST(MenuTemplate, EnglishBarStartsAndEndsByteForByte) {
    ApplyLanguage(0);
    std::vector<uint8_t> t = MainMenuTemplate();

    // Four zero bytes of version and offset, then option 0x0010 for a pop-up, with its caption
    // following at once.
    std::vector<uint8_t> head = {0, 0, 0, 0, 0x10, 0x00};
    for (uint8_t b : Utf16Bytes("[ FILE ]")) head.push_back(b);
    head.insert(head.end(), {0x00, 0x00, 0x41, 0x9C});  // item 40001, no option bits
    for (uint8_t b : Utf16Bytes("&Open...\tCtrl+O")) head.push_back(b);
    ASSERT_GE(t.size(), head.size());
    EXPECT_EQ(std::vector<uint8_t>(t.begin(), t.begin() + head.size()), head);

    // ... pop-up 44444 (last of the bar), item 40026, separator, item 40041 (last).
    std::vector<uint8_t> tail = {0x90, 0x00};
    for (uint8_t b : Utf16Bytes("[ &INFO ]")) tail.push_back(b);
    tail.insert(tail.end(), {0x00, 0x00, 0x5A, 0x9C});
    for (uint8_t b : Utf16Bytes("About QUARTZLOOM\tF1")) tail.push_back(b);
    // A separator takes six bytes: option 0x0800, command 0 and an empty text, which is just its
    // terminator.
    tail.insert(tail.end(), {0x00, 0x08, 0x00, 0x00, 0x00, 0x00});
    // Option 0x0080 is the END bit, and 0x9C69 is 40041.
    tail.insert(tail.end(), {0x80, 0x00, 0x69, 0x9C});
    for (uint8_t b : Utf16Bytes("About Translation")) tail.push_back(b);
    ASSERT_GE(t.size(), tail.size());
    // Compared from the end of the block, so padding after the last text would fail too.
    EXPECT_EQ(std::vector<uint8_t>(t.end() - tail.size(), t.end()), tail);
}

TEST(MenuTemplate, BarEntriesInOrderWithTheirTexts) {
    for (int lang : {0, 1}) {
        ApplyLanguage(lang);
        std::vector<TNode> bar = TTemplateReader(MainMenuTemplate()).ReadAll();
        CheckLevelBits(bar, "bar");
        ASSERT_EQ(bar.size(), 5u);
        // In bar order, which is not numeric: 44447 comes before 44444.
        const int32_t captions[] = {44441, 44442, 44443, 44447, 44444};
        for (size_t i = 0; i < bar.size(); ++i) {
            EXPECT_TRUE(bar[i].option & kMenuOptPopup);
            EXPECT_EQ(bar[i].text, LangText(captions[i]));
        }
        // Pop-up 0x10 plus END 0x80, as this is the last entry of the bar.
        EXPECT_EQ(bar[4].option, 0x0090);

        using V = std::vector<uint16_t>;
        EXPECT_EQ(Commands(bar[0]), (V{40001, 40037, 40002, 0, 40003, 0, 40004}));
        EXPECT_EQ(Commands(bar[1]), (V{40005, 40006, 0, 40007}));
        // The zero at index 15 is the nested pop-up examined below; Commands cannot tell it from a
        // separator.
        EXPECT_EQ(Commands(bar[2]), (V{40008, 40009, 40010, 40028, 0, 40011, 40012, 40013, 0,     40015, 40016, 40017,
                                       40018, 40034, 40035, 0,     0, 40022, 40023, 40024, 40033, 0,     40025}));
        EXPECT_EQ(Commands(bar[3]), (V{40038, 40039, 0, 40040}));
        EXPECT_EQ(Commands(bar[4]), (V{40026, 0, 40041}));

        const TNode& esc = bar[2].children[15];
        EXPECT_EQ(esc.option, kMenuOptPopup);
        EXPECT_EQ(esc.text, LangText(44445));
        EXPECT_EQ(Commands(esc), (V{40019, 40020, 40021}));

        // Item N shows text N.
        for (const TNode& popup : bar)
            for (const TNode& item : popup.children)
                if (item.command != 0) {
                    // Entries with command 0 are skipped because they have no text number of their
                    // own; the nested pop-up's caption was compared above.
                    EXPECT_EQ(item.text, LangText(item.command)) << item.command;
                }
    }
    // The English caption has no ampersand, so this literal shows that the second pass really
    // switched language and did not compare English with English.
    EXPECT_EQ(LangText(44441), "[ &FILE ]");  // the Indonesian bar was read last
    ApplyLanguage(0);
}

TEST(MenuTemplate, ContextMenus) {
    ApplyLanguage(0);
    std::vector<TNode> menus = TTemplateReader(ContextMenusTemplate()).ReadAll();
    CheckLevelBits(menus, "context");
    ASSERT_EQ(menus.size(), 4u);
    // The constants are positions at the top level of the block, so reordering the menus without
    // changing them fails here.
    EXPECT_EQ(menus[kContextMenuText].text, "sub Text");
    EXPECT_EQ(menus[kContextMenuFileLink].text, "sub File Hyperlink");
    EXPECT_EQ(menus[kContextMenuWebLink].text, "sub URL Hyperlink");
    EXPECT_EQ(menus[kContextMenuTray].text, "sub");
    EXPECT_EQ(menus[kContextMenuTray].option, 0x0090);

    using V = std::vector<uint16_t>;
    EXPECT_EQ(Commands(menus[0]), (V{40005, 40006, 0, 40007}));
    EXPECT_EQ(Commands(menus[1]),
              (V{40211, 40221, 40212, 40222, 40214, 40213, 40215, 40216, 0, 40223, 40006, 40007, 0, 40217}));
    EXPECT_EQ(Commands(menus[2]), (V{40218, 40219, 40220, 0, 40223, 40006, 40007}));
    EXPECT_EQ(Commands(menus[3]), (V{40029, 40030}));

    EXPECT_EQ(menus[0].children[0].text, "Copy\tCtrl+C");
    // Command 40006 has a different text here than in menus[2], so a context menu item's text does
    // not follow from its command alone as it does in the bar.
    EXPECT_EQ(menus[1].children[10].text, "Copy All\tAlt+C (Text)");
    EXPECT_EQ(menus[1].children[11].text, "Select All\tCtrl+A (Text)");
    EXPECT_EQ(menus[1].children[13].text, "File Properties");
    EXPECT_EQ(menus[2].children[2].text, "Copy Shortcut to...");
    EXPECT_EQ(menus[2].children[5].text, "Copy All\tAlt+C");
    EXPECT_EQ(menus[3].children[0].text, "Open QUARTZLOOM");
    EXPECT_EQ(menus[3].children[1].text, "Close QUARTZLOOM");

    ApplyLanguage(1);
    menus = TTemplateReader(ContextMenusTemplate()).ReadAll();
    ASSERT_EQ(menus.size(), 4u);
    // The pop-up's own caption is the same in both languages; the entries below are translated.
    EXPECT_EQ(menus[0].text, "sub Text");
    EXPECT_EQ(menus[1].children[10].text, "Salin Semua\tAlt+C (Text)");
    EXPECT_EQ(menus[2].children[2].text, "Salin Shortcut Url ke...");
    ApplyLanguage(0);
}

TEST(MenuTemplate, TextsGoThroughTheGivenConversion) {
    ApplyLanguage(0);
    // A conversion that doubles every character doubles the bytes of every text.
    auto doubled = [](const std::string& ansi) {
        std::u16string w;
        // Unsigned, so that a character above 0x7F would not be sign-extended into a 0xFFxx code
        // unit.
        for (unsigned char c : ansi) {
            w.push_back(c);
            w.push_back(c);
        }
        return w;
    };
    std::vector<uint8_t> plain = MainMenuTemplate();
    // The plus turns the captureless lambda into a plain function pointer.
    std::vector<uint8_t> twice = MainMenuTemplate(+doubled);
    size_t chars = 0;
    // Counts the bar, its items and the items of nested pop-ups; a deeper level would need another
    // loop or the sum falls short.
    for (const TNode& p : TTemplateReader(plain).ReadAll()) {
        chars += p.text.size();
        for (const TNode& i : p.children) {
            chars += i.text.size();
            for (const TNode& k : i.children) chars += k.text.size();
        }
    }
    // Each character gains one code unit of 2 bytes, so a four-letter text grows by 8, while
    // options, commands and terminators stay as they were.
    EXPECT_EQ(twice.size(), plain.size() + 2 * chars);
}
