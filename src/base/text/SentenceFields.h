// Whole sentences of the interface with named fields, such as "No {subcategory} items found in
// the {category} category.": each language words the sentence its own way and puts the fields
// where its grammar wants them, and the page fills them in, instead of joining pieces of a
// sentence around the values. Called by the pages that name a value inside a message.
#pragma once

#include <initializer_list>

#include "base/text/String.h"

struct tSentenceField {
    const char* name;  // without the braces
    tString value;
};

// The sentence with each "{name}" of its fields replaced by the field's value; braces around
// any other name stay as they stand.
tString FillSentence(const tString& sentence, std::initializer_list<tSentenceField> fields);
