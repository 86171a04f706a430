// The texts the street and address pages show for a place, and the city field of the Find
// Address and Find Intersection pages. A county is named only in the USA, where an empty city
// with a county names the county; a two-letter state is an abbreviation that the country need
// not follow.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"

class tTextEntryControl;
class tWindow;

// City (or "<county> County"), state and country, joined with ", "; the country only when the
// state is not two characters long.
tString PlaceText(const tSearchName& place);
// City (or "<county> County"), then the state only when it is two characters long; never the
// country.
tString ShortPlaceText(const tSearchName& place);
// The street, the place text after ", " and the postal code after a blank.
tString StreetPlaceText(const tStreetName& street, const tSearchName& place,
                        const tString& postalCode, int32_t language);

// The street field: the street's text, or "None" when no street is chosen.
tString StreetFieldText(bool chosen, const tStreetName& street, int32_t language);
// Writes the city field: "Any" in the page's language, or the city followed by a two-letter
// state in the character set of language 0. The field gets one text segment of 100 positions.
void WriteCityField(tTextEntryControl* field, bool any, const tSearchName& city, int32_t language);
// Gives a street or city field one text segment of 100 positions over the character set of
// language 0.
void SetNameFieldCharacters(tTextEntryControl* field);

// The message boxes of the street and address pages: an error (EXIT closes it), the
// "Working..." box of a running search (EXIT only beeps) and a question with two buttons, the
// first focused.
void ShowSearchError(tWindow& page, const tString& text);
void ShowSearchWorking(tWindow& page, const tString& text);
void ShowSearchQuestion(tWindow& page, const tString& text, const tString& first,
                        const tString& second);
// The option box of a chosen address or intersection: "Find" first, then "Go To".
void ShowSearchOptions(tWindow& page);
