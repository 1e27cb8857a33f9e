// Writes the seeds of fuzz_scene_file into DIR/scene_file/: plain texts of
// files the writer makes and of files the reader refuses for each reason.
//   seedgen_scene_file DIR
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "link/frame.h"
#include "screens/setup/scene_file.h"

static void save(const std::string &dir, const std::string &name, const void *bytes, size_t n)
{
    std::string path = dir + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        perror(path.c_str());
        return;
    }
    fwrite(bytes, 1, n, f);
    fclose(f);
}

static std::string crc_of(const std::string &s)
{
    return std::to_string(crc16_modbus(reinterpret_cast<const uint8_t *>(s.data()), s.size()));
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: seedgen_scene_file DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    mkdir(dir.c_str(), 0755);
    dir += "/scene_file";
    mkdir(dir.c_str(), 0755);

    // Writer output: a small scene and a larger one, with and without
    // marker. Not the model's whole 3630 words: the reader's work grows with
    // the file, and 29 kB seeds made every mutated input that long, for no
    // path a few hundred groups do not reach.
    static uint16_t values[3630];
    static SceneRecord rec;
    static uint8_t buf[3630 * 8 + 60 * 226 + 512];
    for (int i = 0; i < 3630; i++)
        values[i] = uint16_t(i * 0x9E37u);
    struct Shape {
        const char *name;
        int values, texts;
        uint8_t marker;
    } shapes[] = {{"small", 4, 3, 1}, {"larger-marked", 300, 60, 1}, {"larger-plain", 300, 60, 0}};
    for (const Shape &s : shapes) {
        memset(&rec, 0, sizeof rec);
        rec.scene = 3;
        strcpy(rec.name, "Noite \x01\xFF");
        strcpy(rec.texts[0], "a\tb\"c\\");
        rec.values = values;
        rec.value_count = s.values;
        rec.text_count = s.texts;
        rec.marker = s.marker;
        int n = scene_file_write(buf, sizeof buf, &rec, 0x36, nullptr);
        if (n > 0)
            save(dir, std::string("writer-") + s.name, buf, size_t(n));
    }

    // One refusal each.
    std::string head = "{\"code\":\"0xE001\",\"type\":\"0x36\",\"magic\":15845,\"scenes\":";
    std::string scene = "[{\"num\":1,\"name\":\"N\",\"text\":[\"\\u00e9\\ud800\"],\"data\":\"000000050001000Z0\",\"magic\":" +
                        crc_of("000000050001000Z0") + "}]}";
    const std::pair<const char *, std::string> rows[] = {
        {"not-json", "{\"code\":"},
        {"type-37", "{\"code\":\"0xE001\",\"type\":\"0x37\",\"magic\":15846,\"scenes\":[]}"},
        {"header-magic", "{\"code\":\"0xE001\",\"type\":\"0x36\",\"magic\":15846,\"scenes\":" + scene},
        {"data-magic", head + "[{\"name\":\"N\",\"text\":[],\"data\":\"00000001\",\"magic\":1}]}"},
        {"no-name", head + "[{\"text\":[],\"data\":\"\",\"magic\":65535}]}"},
        {"scenes-object", head + "{\"num\":1}}"},
        {"deep", "{\"x\":" + std::string(33, '[') + std::string(33, ']') + "}"},
        {"accepted", head + scene},
    };
    for (const auto &row : rows)
        save(dir, std::string("row-") + row.first, row.second.data(), row.second.size());
    return 0;
}
