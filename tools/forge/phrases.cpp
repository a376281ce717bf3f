#include "tools/forge/phrases.h"

#include <algorithm>

namespace forge {

Bytes build_phrase_table(std::vector<PhraseLine> lines) {
    std::sort(lines.begin(), lines.end(), [](const PhraseLine& a, const PhraseLine& b) { return a.id < b.id; });
    Bytes out;
    put_u32(out, static_cast<u32>(lines.size()));
    for (const PhraseLine& l : lines) put_u32(out, static_cast<u32>(l.id));
    for (size_t i = 0; i < lines.size(); ++i) {
        u8 record[kPhraseRecordBytes] = {};
        size_t n = std::min<size_t>(lines[i].text.size(), kPhraseRecordBytes - 1);
        std::copy(lines[i].text.begin(), lines[i].text.begin() + n, record);
        // Each stored byte is the text byte XOR the stored byte before it.
        u8 previous = static_cast<u8>(i);
        for (u8& b : record) {
            b = static_cast<u8>(b ^ previous);
            previous = b;
        }
        out.insert(out.end(), record, record + kPhraseRecordBytes);
    }
    return out;
}

std::vector<PhraseLine> placeholder_phrases() {
    return {
        {3000, "..."},
        {100, "PLATZHALTER: EIN SATZ DER FIGUR."},
        {101, "PLATZHALTER: SEIN ZWEITER TEIL."},
        {11000000, "PLATZHALTER: RAUM 1100, SATZ 0."},
        {11001000, "PLATZHALTER: RAUM 1100, SATZ 1."},
    };
}

Bytes build_lipsync_file(const std::vector<LipsyncLine>& lines) {
    constexpr u32 kRecords = 11500, kTable = kRecords * 7;
    Bytes out(kTable, 0), data;
    for (const LipsyncLine& l : lines) {
        if (l.line >= kRecords) continue;
        // A line without mouth codes is voiced without a track: its offset
        // points at the end of the codes, its count is 0.
        u32 offset = kTable + static_cast<u32>(data.size());
        data.insert(data.end(), l.mouth.begin(), l.mouth.end());
        bool two = !l.second.empty();
        if (two) data.insert(data.end(), l.second.begin(), l.second.end());
        u8* r = out.data() + l.line * 7;
        for (int k = 0; k < 4; ++k) r[k] = static_cast<u8>(offset >> (8 * k));
        r[4] = static_cast<u8>(l.mouth.size());
        r[5] = static_cast<u8>(l.mouth.size() >> 8);
        r[6] = two ? 1 : 0;
    }
    put_bytes(out, data);
    return out;
}

}  // namespace forge
