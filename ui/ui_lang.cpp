// The language records, the Portuguese table and the language change.
#include "ui/ui_lang.h"

#include <string.h>

#include "model/hooks.h"
#include "platform/files.h"

namespace {

// Sorted by strcmp (byte order) of the English key: the binary search in
// lang_translate depends on it. "PASSWROD..." is the key the password fields
// really pass; keep its spelling in step with them.
const TranslationPair pt_pairs[] = {
    {"A new solo clears the previous one", "Um novo solo apaga o anterior"},
    {"A stereo pair (fixed or linked channels) uses both inserts: A = left, B = right.",
     "Um par estéreo (canais fixos ou unidos) usa os dois inserts: A = esquerdo, B = direito."},
    {"A stereo pair uses both inserts. Both are reset and all 15 bands set to 0 dB.",
     "Um par estéreo usa os dois inserts. Os dois são zerados e as 15 bandas vão a 0 dB."},
    {"ACTIVE", "ATIVO"},
    {"ALL MUTED", "MUTAR TODOS"},
    {"ALL OFF", "TODOS DESL"},
    {"ALL ON", "TODOS LIG"},
    {"APPLY", "APLICAR"},
    {"Are you sure to turn on the phantom power?", "Ligar a alimentação phantom (48v)?"},
    {"BYPASSED", "EM BYPASS"},
    {"Back", "Voltar"},
    {"Both inserts will be cleared and all 15 bands set to 0 dB.",
     "Os dois inserts serão limpos e as 15 bandas irão a 0 dB."},
    {"CALL", "CHAMAR"},
    {"CANCEL", "CANCELAR"},
    {"CHANNEL ALREADY USED BY THE OTHER INSERT", "CANAL JÁ USADO PELO OUTRO INSERT"},
    {"CHANNEL PAIR CHANGED, TRY AGAIN", "PAR DE CANAIS MUDOU, TENTE DE NOVO"},
    {"CHANNEL TO REC IN", "CANAL PARA REC IN"},
    {"COLOR", "COR"},
    {"COPY", "COPIAR"},
    {"COPY FINISHED!", "CÓPIA CONCLUÍDA!"},
    {"COPY: not available on this model", "COPIAR: indisponível neste modelo"},
    {"COPYING...", "COPIANDO..."},
    {"Cancel", "Cancelar"},
    {"Change Password", "Mudar senha"},
    {"Changing the channel resets all 15 bands to 0 dB.", "Mudar o canal leva as 15 bandas a 0 dB."},
    {"Changing the channel resets the GEQ to flat (0 dB). Each insert is a 15-band graphic EQ placed on one "
     "input channel. A stereo pair (fixed or linked channels) uses both inserts: A = left, B = right.",
     "Mudar o canal deixa o GEQ plano (0 dB). Cada insert é um EQ gráfico de 15 bandas em um canal de "
     "entrada. Um par estéreo (canais fixos ou unidos) usa os dois inserts: A = esquerdo, B = direito."},
    {"Configuration failed!", "Falha na configuração!"},
    {"Configuration saved!\nTake effect after reboot!", "Configuração salva!\nVale depois de reiniciar!"},
    {"Confirm Password:", "Confirmar senha:"},
    {"Current Password:", "Senha atual:"},
    {"DCA GROUP", "GRUPO DCA"},
    {"DEVICE NAME:", "NOME DA MESA:"},
    {"Disconnected", "Desconectado"},
    {"EDIT", "EDITAR"},
    {"ERROR! Channel multiplexing not supported.", "Canal repetido não é suportado."},
    {"EXPORT", "EXPORTAR"},
    {"Factory settings restored successfully!\nThe device will restart automatically.",
     "Configurações de fábrica restauradas!\nO aparelho vai reiniciar sozinho."},
    {"Frequency", "Frequência"},
    {"GEQ INSERT APPLIED", "GEQ INSERT APLICADO"},
    {"GEQ INSERT CLEARED", "GEQ INSERT LIMPO"},
    {"GEQ INSERT: not available on this model", "GEQ INSERT: indisponível neste modelo"},
    {"HARDWARE CHANNEL", "CANAL FÍSICO"},
    {"HEADPHONE MONITORING SETTINGS", "AJUSTES DE MONITORAÇÃO DE FONE"},
    {"IMPORT", "IMPORTAR"},
    {"INPUT", "ENTRADA"},
    {"INPUT CHANNEL MAPPING", "MAPA DE CANAIS DE ENTRADA"},
    {"INPUT CHANNELS", "CANAIS DE ENTRADA"},
    {"INSERT STILL UPDATING, TRY AGAIN", "INSERT AINDA ATUALIZANDO, TENTE DE NOVO"},
    {"IP address:", "Endereço IP:"},
    {"KEEP CH%d ON A", "MANTER CH%d NO A"},
    {"LANGUAGE", "IDIOMA"},
    {"LEFT", "ESQ"},
    {"LINK", "UNIR"},
    {"LINK L&R", "UNIR L&R"},
    {"LINK OFF", "PAR DESFEITO"},
    {"LOCK", "BLOQUEIO"},
    {"LOCK MIX1-6", "BLOQUEAR MIX1-6"},
    {"LOGICAL CHANNEL", "CANAL LÓGICO"},
    {"Local Scene", "Cena local"},
    {"Lock", "Bloquear"},
    {"MEDIA", "MÍDIA"},
    {"MUTE GROUP", "GRUPO MUTE"},
    {"MUTE GROUP: not available on this model", "GRUPO MUTE: indisponível neste modelo"},
    {"Make sure the device on this input accepts 48V.", "Confirme que o aparelho nesta entrada aceita 48V."},
    {"NETWORK", "REDE"},
    {"NO", "NÃO"},
    {"NO CHANGE", "SEM MUDANÇA"},
    {"NONE", "NENHUM"},
    {"NOT ASSIGNED", "NÃO ATRIBUÍDO"},
    {"New Password:", "Nova senha:"},
    {"OFF", "DESL"},
    {"ON", "LIG"},
    {"OUTPUT", "SAÍDA"},
    {"OUTPUT CHANNEL MAPPING", "MAPA DE CANAIS DE SAÍDA"},
    {"OUTPUT CHANNELS", "CANAIS DE SAÍDA"},
    {"Obtain an IP address automatically", "Obter endereço IP automaticamente"},
    {"PAIR %s (A)", "PAR %s (A)"},
    {"PARAMETERS", "PARÂMETROS"},
    {"PASSWROD...", "SENHA..."},
    {"PASTE", "COLAR"},
    {"PHANTOM GROUP", "GRUPO PHANTOM"},
    {"PHANTOM GROUP: not available on this model", "GRUPO PHANTOM: indisponível neste modelo"},
    {"PHANTOM POWER", "ALIMENTAÇÃO PHANTOM"},
    {"PHASE", "FASE"},
    {"PHONES", "FONES"},
    {"PINK NOISE", "RUÍDO ROSA"},
    {"Password must be at least 8 characters!", "A senha precisa de 8 caracteres ou mais!"},
    {"Password:", "Senha:"},
    {"REC OUT TO CHANNEL", "REC OUT PARA CANAL"},
    {"RECORD", "GRAVAR"},
    {"RECOVER", "RESTAURAR"},
    {"RENAME", "RENOMEAR"},
    {"RIGHT", "DIR"},
    {"ROUTING", "ROTEAMENTO"},
    {"Ready", "Pronto"},
    {"Recording settings are active!", "Ajustes de gravação ativos!"},
    {"Refresh", "Atualizar"},
    {"Restore Factory Settings?", "Restaurar configurações de fábrica?"},
    {"SAVE", "SALVAR"},
    {"SCENE", "CENA"},
    {"SELECT", "SELECIONAR"},
    {"SELECT RTA COLOR", "ESCOLHER COR DO RTA"},
    {"SIGNAL", "SINAL"},
    {"SIGNAL: not available on this model", "SINAL: indisponível neste modelo"},
    {"SINE WAVE", "ONDA SENOIDAL"},
    {"SOURCE", "FONTE"},
    {"SSID List:", "Lista de SSID:"},
    {"STEREO LINK (A)", "PAR ESTÉREO (A)"},
    {"SYSTEM", "SISTEMA"},
    {"Several solos at the same time", "Vários solos ao mesmo tempo"},
    {"Station", "Cliente"},
    {"Subnet mask:", "Máscara de sub-rede:"},
    {"TARGET", "DESTINO"},
    {"TURN ON 48V", "LIGAR 48V"},
    {"TYPE", "TIPO"},
    {"The insert will be cleared and all 15 bands set to 0 dB.", "O insert será limpo e as 15 bandas irão a 0 dB."},
    {"The multimedia player is currently being used by another client.",
     "O player de mídia está em uso por outro cliente."},
    {"UNMUTE", "DESMUTAR"},
    {"Unlock", "Desbloquear"},
    {"VERSION", "VERSÃO"},
    {"WHITE NOISE", "RUÍDO BRANCO"},
    {"Wireless LAN", "Rede sem fio"},
    {"YES", "SIM"},
    {"not available", "indisponível"},
};

// Adding or removing a pair means changing this number too. The check catches a lost or extra
// entry but not a misplaced one. In byte order capitals come before small letters, which is why
// "BYPASSED" precedes "Back" and "not available" is last.
static_assert(sizeof(pt_pairs) / sizeof(pt_pairs[0]) == 124, "the Portuguese table has 124 pairs");

// lang_translate uses this as an index without checking it. lang_set_current is the only writer
// and stores nothing but LANG_EN or LANG_PT, so change it through that function.
int current_lang = LANG_EN;

}  // namespace

// The position of each record must match LANG_EN and LANG_PT. English has no table because its
// keys are already the captions; its zero count makes lang_translate return before it touches the
// null pairs pointer.
const LanguageRecord lang_records[2] = {
    {"en", "ENGLISH", nullptr, 0},
    {"pt", "PORTUGUÊS", pt_pairs, (uint32_t)(sizeof(pt_pairs) / sizeof(pt_pairs[0]))},
};

LangFileOps lang_file_ops = {lang_file_read, lang_file_write};

// Returns either a string from the static table or the caller's own pointer, so an untranslated
// result lives only as long as the text passed in. Keys with a placeholder must be looked up
// before formatting: "KEEP CH%d ON A" is found, but "KEEP CH3 ON A" matches nothing and would stay
// English. The translation has to keep the same placeholders in the same order.
const char *lang_translate(const char *text)
{
    const LanguageRecord &lang = lang_records[current_lang];
    if (!text || lang.pair_count == 0) return text;
    int32_t low = 0;
    // The bounds are signed because high can drop to -1, which happens when the text sorts before
    // the first key. An unsigned value would wrap around and the loop would go on past the table.
    int32_t high = (int32_t)lang.pair_count - 1;
    // Each pass halves the range, so 124 pairs need at most 7 comparisons. Looking up "YES" probes
    // entries 61, 92, 108, 116, 120 and finds it at 122. A key out of order can send the search
    // into the wrong half, and its caption then silently stays English.
    while (low <= high) {
        int32_t mid = (low + high) / 2;
        int cmp = strcmp(text, lang.pairs[mid].en);
        if (cmp == 0) return lang.pairs[mid].text;
        if (cmp > 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return text;
}

int lang_current(void) { return current_lang; }

// The fallback also absorbs the -1 that lang_from_code gives for an unknown code, so
// lang_load_saved needs no check of its own.
void lang_set_current(int index) { current_lang = index == LANG_PT ? LANG_PT : LANG_EN; }

// The count, the range tests in lang_code and lang_display_name, the choice in lang_set_current
// and the codes in lang_from_code are all written out for two languages. A third one has to be
// added to each of them as well as to lang_records.
int lang_count(void) { return 2; }

const char *lang_code(int index) { return index == 0 || index == 1 ? lang_records[index].code : ""; }

const char *lang_display_name(int index)
{
    return index == 0 || index == 1 ? lang_records[index].display_name : "";
}

// The comparison is exact, so "PT" or "pt-BR" gives -1 just as a null pointer does.
int lang_from_code(const char *code)
{
    if (!code) return -1;
    if (strcmp(code, "en") == 0) return LANG_EN;
    if (strcmp(code, "pt") == 0) return LANG_PT;
    return -1;
}

void lang_select(int index)
{
    // The language is set first because both steps below depend on it: the file gets the code of
    // current_lang, not of the raw index, so an index of 7 saves "en", and the rebuilt screen
    // translates its captions with the new language.
    lang_set_current(index);
    lang_file_ops.write(lang_code(current_lang));  // a failed write only loses the choice for the next run
    // Existing widgets keep the text they were created with, so the current kind is shown again to
    // recreate them. Both hooks are filled by screen_manager_install, which must have run before a
    // language can be selected here.
    hooks.screen_show(hooks.screen_current_kind(), -1);
}

void lang_load_saved(void)
{
    char line[8];
    // The order of the tests matters: line is not initialised, so its first character may be
    // looked at only after a successful read. An empty line counts as no saved choice.
    bool got = lang_file_ops.read(line, sizeof line) && line[0];
    // Only the variable is set, with no file write and no screen shown, so this does not depend on
    // the hooks. It should run before the first screen is built, as captions created earlier would
    // stay in English.
    lang_set_current(got ? lang_from_code(line) : LANG_EN);
}
