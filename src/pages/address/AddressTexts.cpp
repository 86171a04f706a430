/*
 * Builds the place and street texts of the address pages and opens their message boxes. The place
 * texts start from one helper that picks the city or county, and another helper adds the
 * separators, so a missing part leaves no stray comma. The city field gets its character set
 * before its text, because the two must match.
 */
#include "pages/address/AddressTexts.h"

#include "base/text/TextCatalogue.h"
#include "graphics/controls/TextEntryControl.h"
#include "pages/exits/StreetNameText.h"
#include "windows/base/MessageBox.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tUiText kAny = TranslatedText("Any");
constexpr tUiText kNone = TranslatedText("None");
constexpr tUiText kError = TranslatedText("Error");
constexpr tUiText kWorking = TranslatedText("Working...");
constexpr tUiText kQuestion = TranslatedText("Question");
// The option box keeps its title, its text and its first button the same in every language.
constexpr tUiText kOptionTitle = NeutralText("Question");
constexpr tUiText kOptionText = NeutralText("Please choose an option.");
constexpr tUiText kOptionFind = NeutralText("Find");
constexpr tUiText kOptionGoTo = TranslatedText("Go To");
// A county of the USA is named as it stands in every language.
constexpr tUiText kCountySuffix = NeutralText(" County");
constexpr int32_t kFieldLength = 100;
constexpr int32_t kWorkingIcon = 70;
constexpr int32_t kErrorIcon = 71;
constexpr int32_t kQuestionIcon = 72;

// The city, or in the USA with no city the county.
tString _CityOrCounty(const tSearchName& place) {
    if (!place.mCity.IsEmpty()) return place.mCity;
    // With no city, country "USA" and county "Polk" this gives "Polk County". The suffix is the
    // same in every language, so entry 0 serves. In other countries an empty city gives an empty
    // text.
    if (place.mCountry == tString("USA") && !place.mCounty.IsEmpty())
        return place.mCounty + tString(kCountySuffix[0]);
    return tString();
}

// The separator goes in only after existing text, so "TX" added to an empty text stays "TX".
// Callers leave out empty parts, which would otherwise end the text with ", ".
void _Append(tString* text, const tString& part) {
    if (!text->IsEmpty()) *text += tString(", ");
    *text += part;
}

}  // namespace

tString PlaceText(const tSearchName& place) {
    tString text = _CityOrCounty(place);
    if (!place.mState.IsEmpty()) _Append(&text, place.mState);
    // "Austin", "TX", "USA" gives "Austin, TX", while "Munich", "Bavaria", "Germany" keeps all
    // three. An empty state has length 0, so the country is added then too.
    if (!place.mCountry.IsEmpty() && place.mState.Length() != 2) _Append(&text, place.mCountry);
    return text;
}

tString ShortPlaceText(const tSearchName& place) {
    tString text = _CityOrCounty(place);
    if (place.mState.Length() == 2) _Append(&text, place.mState);
    return text;
}

tString StreetPlaceText(const tStreetName& street, const tSearchName& place,
                        const tString& postalCode, int32_t language) {
    tString text = FormatStreetName(street, language);
    const tString where = PlaceText(place);
    if (!where.IsEmpty()) _Append(&text, where);
    // Tests the joined text, so a postal code with nothing ahead of it starts without a blank.
    if (!text.IsEmpty()) text += tString(" ");
    text += postalCode;
    return text;
}

tString StreetFieldText(bool chosen, const tStreetName& street, int32_t language) {
    return chosen ? FormatStreetName(street, language) : UiText(kNone, language);
}

void SetNameFieldCharacters(tTextEntryControl* field) {
    if (!field) return;
    field->mLanguage = 0;
    const tEntrySegment segment{0, kFieldLength, 0, kFieldLength, 0};
    field->SetSegments(&segment, 1);
}

void WriteCityField(tTextEntryControl* field, bool any, const tSearchName& city, int32_t language) {
    if (!field) return;
    SetNameFieldCharacters(field);
    if (any) {
        // "Any" is a translated word, so the field leaves language 0 before the text is set. A
        // later call with a city returns it to 0 through SetNameFieldCharacters.
        field->mLanguage = language;
        field->SetText(UiText(kAny, language));
        return;
    }
    tString text = city.mCity;
    if (city.mState.Length() == 2) text += tString(", ") + city.mState;
    field->SetText(text);
}

void ShowSearchError(tWindow& page, const tString& text) {
    ShowMessageBox(tRefPtr<tWindow>(&page), UiText(kError, page.mLanguage), text, kErrorIcon, 0, 1,
                   0, tString());
}

void ShowSearchWorking(tWindow& page, const tString& text) {
    ShowMessageBox(tRefPtr<tWindow>(&page), UiText(kWorking, page.mLanguage), text, kWorkingIcon, 0,
                   0, 0, tString());
}

// The pages read the answer as 1 for the first text and 2 for the second, so swapping the two
// swaps what the buttons do.
void ShowSearchQuestion(tWindow& page, const tString& text, const tString& first,
                        const tString& second) {
    ShowMessageBox(tRefPtr<tWindow>(&page), UiText(kQuestion, page.mLanguage), text, kQuestionIcon,
                   0, 1, 1, first, second);
}

void ShowSearchOptions(tWindow& page) {
    ShowMessageBox(tRefPtr<tWindow>(&page), UiText(kOptionTitle, page.mLanguage),
                   UiText(kOptionText, page.mLanguage), kQuestionIcon, 0, 1, 1,
                   UiText(kOptionFind, page.mLanguage), UiText(kOptionGoTo, page.mLanguage));
}
