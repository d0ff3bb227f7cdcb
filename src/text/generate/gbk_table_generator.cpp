// Writes gbk_table.inc: the Unicode code point of every GBK (code page 936)
// character, from the C library's converter. Run by hand when the table is
// to be made again:
//   g++ -O2 -o /tmp/gbk_table_generator src/text/generate/gbk_table_generator.cpp
//   /tmp/gbk_table_generator > src/text/gbk_table.inc
#include <cstdio>
#include <iconv.h>

namespace {

unsigned int to_unicode(iconv_t converter, const unsigned char* bytes, size_t length)
{
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(bytes[0]), static_cast<char>(length > 1 ? bytes[1] : 0)};
    unsigned char out[8];
    char* in_at = in;
    size_t in_left = length;
    char* out_at = reinterpret_cast<char*>(out);
    size_t out_left = sizeof out;
    if (iconv(converter, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)
        || in_left != 0 || sizeof out - out_left != 2)
        return 0xFFFD;
    return static_cast<unsigned int>(out[0] << 8 | out[1]);
}

}  // namespace

int main()
{
    iconv_t converter = iconv_open("UTF-16BE", "CP936");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return 1;
    std::printf("// Made by generate/gbk_table_generator.cpp. Do not edit.\n");
    unsigned char single = 0x80;
    std::printf("// The single byte 0x80.\nconstexpr unsigned short gbk_single_80 = 0x%04X;\n",
        to_unicode(converter, &single, 1));
    std::printf("// [lead - 0x81][trail - 0x40]; 0xFFFD where the pair is no character.\n");
    std::printf("const unsigned short gbk_pairs[126][191] = {\n");
    for (int lead = 0x81; lead <= 0xFE; lead++) {
        std::printf("    {");
        for (int trail = 0x40; trail <= 0xFE; trail++) {
            unsigned char pair[2]
                = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            unsigned int code = trail == 0x7F ? 0xFFFD : to_unicode(converter, pair, 2);
            std::printf("%s0x%04X",
                trail == 0x40                  ? ""
                    : (trail - 0x40) % 12 == 0 ? ",\n     "
                                               : ", ",
                code);
        }
        std::printf("},\n");
    }
    std::printf("};\n");
    iconv_close(converter);
    return 0;
}
