// Translation table, language records and the language change.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "model/hooks.h"
#include "ui/ui_lang.h"

namespace {

// Tests the translation lookup, the language records and the switch between languages. Most tests
// set the current language and then translate or query; the later ones replace the file and screen
// functions with fakes that record their calls in file-level variables. The current language, the
// hooks and the file functions are global, so TearDown puts them all back. saved_ops is copied
// when the test object is built, before a test body can replace the functions.
class LangTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        lang_set_current(LANG_EN);
        hooks_reset();
        lang_file_ops = saved_ops;
    }
    LangFileOps saved_ops = lang_file_ops;
};

TEST_F(LangTest, PortugueseKeysAreStrictlySorted)
{
    const LanguageRecord &pt = lang_records[LANG_PT];
    ASSERT_EQ(pt.pair_count, 124u);
    // The order is strcmp's byte order, and the strict comparison also rules out duplicate keys.
    for (uint32_t i = 1; i < pt.pair_count; i++)
        EXPECT_LT(strcmp(pt.pairs[i - 1].en, pt.pairs[i].en), 0) << "at " << i << ": " << pt.pairs[i].en;
}

TEST_F(LangTest, EveryKeyIsFoundByTheSearch)
{
    const LanguageRecord &pt = lang_records[LANG_PT];
    lang_set_current(LANG_PT);
    // On char pointers EXPECT_EQ compares addresses, so the lookup must return the table's own
    // string, and under English the very pointer it was given.
    for (uint32_t i = 0; i < pt.pair_count; i++) EXPECT_EQ(lang_translate(pt.pairs[i].en), pt.pairs[i].text);
    lang_set_current(LANG_EN);
    for (uint32_t i = 0; i < pt.pair_count; i++) EXPECT_EQ(lang_translate(pt.pairs[i].en), pt.pairs[i].en);
}

TEST_F(LangTest, TranslationTable)
{
    // Keys match whole and byte for byte, so a change of case or a trailing space finds nothing.
    // "KEEP CH%d ON A" is found and "KEEP CH3 ON A" is not, so a text has to be translated before
    // its number is filled in.
    const struct {
        const char *in;
        const char *pt;  // NULL: returned unchanged
    } cases[] = {
        {"ON", "LIG"},
        {"on", nullptr},
        {"PASSWROD...", "SENHA..."},
        {"PASSWORD...", nullptr},
        {"A new solo clears the previous one", "Um novo solo apaga o anterior"},
        {"not available", "indisponível"},
        {"Configuration saved!\nTake effect after reboot!", "Configuração salva!\nVale depois de reiniciar!"},
        {"KEEP CH%d ON A", "MANTER CH%d NO A"},
        {"KEEP CH3 ON A", nullptr},
        {"STEREO LINK (A)", "PAR ESTÉREO (A)"},
        // the rest of the texts that are fixed word for word
        {"PAIR %s (A)", "PAR %s (A)"},
        {"Factory settings restored successfully!\nThe device will restart automatically.",
         "Configurações de fábrica restauradas!\nO aparelho vai reiniciar sozinho."},
        {"ERROR! Channel multiplexing not supported.", "Canal repetido não é suportado."},
        {"Are you sure to turn on the phantom power?", "Ligar a alimentação phantom (48v)?"},
        {"COPY: not available on this model", "COPIAR: indisponível neste modelo"},
        {"GEQ INSERT: not available on this model", "GEQ INSERT: indisponível neste modelo"},
        {"MUTE GROUP: not available on this model", "GRUPO MUTE: indisponível neste modelo"},
        {"PHANTOM GROUP: not available on this model", "GRUPO PHANTOM: indisponível neste modelo"},
        {"SIGNAL: not available on this model", "SINAL: indisponível neste modelo"},
        {"OFF", "DESL"},
        {"ALL ON", "TODOS LIG"},
        {"ALL OFF", "TODOS DESL"},
        {"ALL MUTED", "MUTAR TODOS"},
        {"LINK", "UNIR"},
        {"LINK OFF", "PAR DESFEITO"},
        {"LEFT", "ESQ"},
        {"RIGHT", "DIR"},
        {"Station", "Cliente"},
        {"DEVICE NAME:", "NOME DA MESA:"},
        {"INPUT", "ENTRADA"},
        {"OUTPUT", "SAÍDA"},
        {"COPY FINISHED!", "CÓPIA CONCLUÍDA!"},
        {"The multimedia player is currently being used by another client.",
         "O player de mídia está em uso por outro cliente."},
        {"Password must be at least 8 characters!", "A senha precisa de 8 caracteres ou mais!"},
        {"", nullptr},
        {"ON ", nullptr},
        {"zzz", nullptr},
        {"0", nullptr},
    };
    lang_set_current(LANG_PT);
    for (const auto &c : cases) {
        const char *got = lang_translate(c.in);
        // A text without a translation must come back as the same pointer; an equal copy would
        // fail.
        if (c.pt)
            EXPECT_STREQ(got, c.pt) << c.in;
        else
            EXPECT_EQ(got, c.in) << c.in;
    }
    EXPECT_EQ(lang_translate(nullptr), nullptr);
}

TEST_F(LangTest, Records)
{
    EXPECT_EQ(lang_count(), 2);
    EXPECT_STREQ(lang_code(0), "en");
    EXPECT_STREQ(lang_code(1), "pt");
    // Indexes out of range give an empty string and not NULL, so callers can print the result
    // directly.
    EXPECT_STREQ(lang_code(2), "");
    EXPECT_STREQ(lang_code(-1), "");
    EXPECT_STREQ(lang_display_name(1), "PORTUGUÊS");
    EXPECT_STREQ(lang_display_name(5), "");
    EXPECT_EQ(lang_from_code("en"), 0);
    EXPECT_EQ(lang_from_code("pt"), 1);
    EXPECT_EQ(lang_from_code("pt "), -1);
    EXPECT_EQ(lang_from_code("PT"), -1);
    EXPECT_EQ(lang_from_code(nullptr), -1);
    lang_set_current(7);
    EXPECT_EQ(lang_current(), LANG_EN);
    // Portuguese is set first, so the English after -1 comes from the fallback and is not left
    // over.
    lang_set_current(1);
    EXPECT_EQ(lang_current(), LANG_PT);
    lang_set_current(-1);
    EXPECT_EQ(lang_current(), LANG_EN);
}

// These are file-level because the fakes are plain functions and have no other way to reach a
// test's data.
std::string written;
std::string saved_line;
std::vector<std::pair<int, int>> shown;

bool fake_write(const char *text)
{
    written = text;
    return false;  // a failed write must not stop the change
}
bool fake_read(char *buf, size_t size)
{
    snprintf(buf, size, "%s", saved_line.c_str());
    // An empty line acts as a failed read, which covers the case of no saved language.
    return !saved_line.empty();
}
void fake_show(int kind, int row) { shown.push_back({kind, row}); }
int fake_kind(void) { return 8; }

TEST_F(LangTest, SelectWritesTheCodeAndRebuildsTheScreen)
{
    lang_file_ops = {fake_read, fake_write};
    hooks.screen_show = fake_show;
    hooks.screen_current_kind = fake_kind;
    // The list is shared by the whole file, and the size check below needs it empty.
    shown.clear();
    lang_select(1);
    EXPECT_EQ(lang_current(), LANG_PT);
    EXPECT_EQ(written, "pt");
    ASSERT_EQ(shown.size(), 1u);
    // The kind reported by fake_kind, 8, is shown again with row -1, so the user stays on the same
    // screen in the new language.
    EXPECT_EQ(shown[0], std::make_pair(8, -1));
    // Index 9 has no record; the change falls back to English, and the code written is that of the
    // fallback.
    lang_select(9);
    EXPECT_EQ(written, "en");
    EXPECT_EQ(lang_current(), LANG_EN);
}

TEST_F(LangTest, LoadSaved)
{
    lang_file_ops = {fake_read, fake_write};
    const struct {
        const char *line;
        int lang;
    } cases[] = {{"pt", LANG_PT}, {"en", LANG_EN}, {"xx", LANG_EN}, {"", LANG_EN}, {"ptx", LANG_EN}};
    for (const auto &c : cases) {
        // Starts from the opposite language, so a load that did nothing would fail. For "xx",
        // "ptx" and the empty line this means Portuguese must be replaced by English, not just
        // left alone.
        lang_set_current(c.lang == LANG_PT ? LANG_EN : LANG_PT);
        saved_line = c.line;
        lang_load_saved();
        EXPECT_EQ(lang_current(), c.lang) << '"' << c.line << '"';
    }
}

}  // namespace
