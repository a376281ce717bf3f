/*
 * Adds placeholder phrase lines to a phrase table without replacing ids it already holds. It adds
 * one line for each stock-reply phrase and variant, and the demo room's eight-line conversation.
 */
#include "tools/forge/demo_stock_phrases.h"

#include <algorithm>
#include <string>
#include <utility>

namespace forge {

namespace {

bool has_line(const std::vector<PhraseLine>& lines, i32 id) {
    return std::any_of(lines.begin(), lines.end(), [&](const PhraseLine& l) { return l.id == id; });
}

// The phrases the stock replies say and their highest variant.
constexpr std::pair<u16, u8> kStockPhrases[] = {
    {1, 2},  {2, 0},  {3, 0},  {4, 0},  {5, 0},  {6, 1},  {7, 0},  {8, 0},  {9, 0},  {10, 0}, {11, 4},
    {12, 0}, {13, 0}, {14, 2}, {15, 0}, {16, 0}, {17, 1}, {18, 2}, {19, 1}, {20, 3}, {21, 3}, {22, 1},
    {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}, {29, 0}, {31, 3}, {32, 1},
};

}  // namespace

void add_stock_reply_phrases(std::vector<PhraseLine>& lines) {
    for (const auto& [phrase, last] : kStockPhrases)
        for (u8 variant = 0; variant <= last; ++variant) {
            // Ids pack the phrase times 100 plus the variant times 10, so phrase 11 variant 4 is
            // 1140; phrases 28 and 30 are not in the table and get no lines.
            i32 id = phrase * 100 + variant * 10;
            if (has_line(lines, id)) continue;
            lines.push_back({id, "STANDARDANTWORT " + std::to_string(phrase) + "-" + std::to_string(variant)});
        }
}

void add_demo_conversation_phrases(std::vector<PhraseLine>& lines) {
    auto room = [](u8 key1) { return static_cast<i32>(810 * 100000 + key1 * 1000); };
    const PhraseLine conversation[] = {
        {room(20), "Wer bist du? Du stehst hier so still, als w\xe4rst du aus Stein."},
        {room(21), "Ich bin nur ein Mantel, der auf seinen Tr\xe4ger wartet."},
        {room(22), "Wei\xdft du, wohin der Durchgang f\xfchrt?"},
        {room(23), "Zum Wasser. H\xf6r genau hin."},
        {room(24), "Dann gehe ich dem Tropfen nach. Gr\xfc\xdf deinen Tr\xe4ger von mir."},
        {room(25), "Ich werde es ihm ausrichten, wenn er zur\xfc" "ckkommt."},
        {room(26), "Ich gehe wieder. Sch\xf6nen Tag noch."},
        {room(27), "Auf Wiedersehen, Fremder. Vergiss die T\xfcr nicht."},
    };
    // Lines already in the table win, so running either adder again leaves the table unchanged.
    for (const PhraseLine& l : conversation)
        if (!has_line(lines, l.id)) lines.push_back(l);
}

}  // namespace forge
