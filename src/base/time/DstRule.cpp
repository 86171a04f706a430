/*
 * Holds the preset rules and moves a rule to and from a stream. Each table row joins a rule to the
 * address of a name constant, so those constants must stay in static storage. Writing and reading
 * share one field order through a pair of transition helpers, and since nothing in the stream tags
 * a field, both sides must change together. The name is not streamed: a rule read back can be
 * matched to a preset only by its values, and some presets have equal values.
 */
#include "base/time/DstRule.h"

#include "base/streams/Stream.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"

namespace {

// The country names of the rules.
constexpr tTextArray kUnitedStates = TranslatedText("United States");
// Its row, {5, 0, 1, 3} to {5, 0, 1, 10} at hour 1, means last Sunday of March to last Sunday of
// October. The United Kingdom and Greenland rows hold the same rule.
constexpr tTextArray kEuropeanUnion = TranslatedText("European Union");
constexpr tTextArray kUnitedKingdom = TranslatedText("United Kingdom");
// The Canada and Mexico rows equal the United States row, so a search by value from the top stops
// at the United States.
constexpr tTextArray kCanada = TranslatedText("Canada");
constexpr tTextArray kMexico = TranslatedText("Mexico");
// The row starts in month 10 and ends in month 3: the period runs across the new year, so a start
// month above the end month is valid.
constexpr tTextArray kAustralia = TranslatedText("Australia");
constexpr tTextArray kTasmania = TranslatedText("Australia - Tasmania");
constexpr tTextArray kBrazil = TranslatedText("Brazil");
constexpr tTextArray kChile = TranslatedText("Chile");
// Occurrence 6 in the start makes it 1 April itself; the weekday 0 beside it has no effect there.
constexpr tTextArray kCuba = TranslatedText("Cuba");
constexpr tTextArray kEgypt = TranslatedText("Egypt");
constexpr tTextArray kFalklands = TranslatedText("Falklands");
constexpr tTextArray kFiji = TranslatedText("Fiji");
constexpr tTextArray kFormerUssr = TranslatedText("Former states of USSR");
constexpr tTextArray kGreenland = TranslatedText("Greenland");
constexpr tTextArray kIraq = TranslatedText("Iraq");
constexpr tTextArray kIsrael = TranslatedText("Israel");
constexpr tTextArray kLebanon = TranslatedText("Lebanon, Kirgizstan");
constexpr tTextArray kMongolia = TranslatedText("Mongolia");
constexpr tTextArray kNamibia = TranslatedText("Namibia");
constexpr tTextArray kNewZealand = TranslatedText("New Zealand");
// From-day 15 with occurrence 0 and weekday 5 counts from mid-month: the first Friday from 15
// April on.
constexpr tTextArray kPalestine = TranslatedText("Palestine");
constexpr tTextArray kParaguay = TranslatedText("Paraguay");
constexpr tTextArray kSyria = TranslatedText("Syria");
constexpr tTextArray kTonga = TranslatedText("Tonga");

}  // namespace

// clang-format off
// start {occurrence, weekday, from-day, month}, end {...}, hour, name
constexpr tDstPreset kDstPresets[kDstPresetCount] = {
    {{{0, 0, 1, 4},   {5, 0, 1, 10},  2}, &kUnitedStates},
    {{{5, 0, 1, 3},   {5, 0, 1, 10},  1}, &kEuropeanUnion},
    {{{5, 0, 1, 3},   {5, 0, 1, 10},  1}, &kUnitedKingdom},
    {{{0, 0, 1, 4},   {5, 0, 1, 10},  2}, &kCanada},
    {{{0, 0, 1, 4},   {5, 0, 1, 10},  2}, &kMexico},
    {{{5, 0, 1, 10},  {5, 0, 1, 3},   2}, &kAustralia},
    {{{0, 0, 1, 10},  {5, 0, 1, 3},   2}, &kTasmania},
    {{{0, 0, 1, 10},  {5, 0, 1, 2},   2}, &kBrazil},
    {{{1, 6, 1, 10},  {1, 6, 1, 3},   0}, &kChile},
    {{{6, 0, 1, 4},   {5, 0, 1, 10},  2}, &kCuba},
    {{{5, 5, 1, 4},   {5, 4, 1, 9},   2}, &kEgypt},
    {{{0, 0, 8, 9},   {0, 0, 6, 4},   2}, &kFalklands},
    {{{0, 0, 1, 11},  {5, 0, 1, 2},   2}, &kFiji},
    {{{5, 0, 1, 3},   {5, 0, 1, 10},  2}, &kFormerUssr},
    {{{5, 0, 1, 3},   {5, 0, 1, 10},  1}, &kGreenland},
    {{{6, 0, 1, 4},   {6, 0, 1, 10},  2}, &kIraq},
    {{{0, 5, 1, 4},   {0, 5, 1, 9},   2}, &kIsrael},
    {{{5, 0, 1, 3},   {5, 0, 1, 10},  2}, &kLebanon},
    {{{5, 0, 1, 3},   {5, 0, 1, 9},   2}, &kMongolia},
    {{{0, 0, 1, 9},   {0, 0, 1, 4},   2}, &kNamibia},
    {{{0, 0, 1, 10},  {2, 0, 1, 3},   2}, &kNewZealand},
    {{{0, 5, 15, 4},  {0, 5, 15, 10}, 2}, &kPalestine},
    {{{0, 0, 1, 10},  {5, 6, 1, 2},   2}, &kParaguay},
    {{{6, 0, 1, 4},   {6, 0, 1, 10},  2}, &kSyria},
    {{{0, 6, 1, 10},  {0, 6, 15, 4},  2}, &kTonga},
};
// clang-format on

namespace {

void _WriteTransition(tStream& stream, const tDstTransitionRule& t) {
    // The widths are part of the format: two 32-bit fields, then two 16-bit ones, 12 bytes per
    // transition.
    stream.WriteInt32(t.mOccurrence)
        .WriteInt32(t.mWeekday)
        .WriteInt16(t.mFromDay)
        .WriteInt16(t.mMonth);
}

void _ReadTransition(tStream& stream, tDstTransitionRule* t) {
    stream.ReadInt32(&t->mOccurrence)
        .ReadInt32(&t->mWeekday)
        .ReadInt16(&t->mFromDay)
        .ReadInt16(&t->mMonth);
}

}  // namespace

void SerializeDstRule(tStream& stream, const tDstRule& rule) {
    _WriteTransition(stream, rule.mStart);
    _WriteTransition(stream, rule.mEnd);
    stream.WriteInt16(rule.mHour);
}

void DeserializeDstRule(tStream& stream, tDstRule* rule) {
    // Data that ends early can leave a new start beside the old end and hour, so the caller should
    // pass a rule that already holds usable values.
    _ReadTransition(stream, &rule->mStart);
    _ReadTransition(stream, &rule->mEnd);
    stream.ReadInt16(&rule->mHour);
}
