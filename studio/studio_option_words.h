// The studio's options as the option table's words, both ways: the one
// mapping its settings keep and its controls show and choose by.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/option_table.h"
#include "studio/studio_options.h"

namespace pagebits::studio {

// The word of `row`'s option in `options`; nothing for an option that only
// is read (the memory budget, which no control changes) or that the studio
// does not keep.
std::optional<std::string> OptionWordOf(const StudioOptions& options, const conversion::OptionRow& row);

// Sets `row`'s option from `word`; false, with nothing changed, when the word
// is not one the option can have. A row the studio has no field for keeps a
// word that is one of its words or a whole number in its range.
bool SetOptionWord(StudioOptions& options, const conversion::OptionRow& row, std::string_view word);

// What a control offers for `row`, in order: `first` when it is one of them,
// then the default when it is no listed word (no flip, no sketch), then the
// listed words.
std::vector<std::string> ChoiceWords(const conversion::OptionRow& row, std::string_view first = {});

}  // namespace pagebits::studio
