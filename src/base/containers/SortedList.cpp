#include "base/containers/SortedList.h"

#include <algorithm>

#include "base/text/CaseTables.h"

namespace {

constexpr int32_t kWholeText = 0x7FFFFFFF;

// True when a list text orders before the key: it collates lower over the shorter length,
// or is a proper prefix of it.
bool _OrdersBefore(const tString& text, const tString& key) {
    int32_t n = std::min(text.Length(), key.Length());
    int32_t result = CompareCollation(text.Cells(), key.Cells(), n);
    return result < 0 || (result == 0 && text.Length() < key.Length());
}

bool _EqualsKey(const tString& text, const tString& key) {
    return text.Length() == key.Length() && text.CompareN(key, kWholeText) == 0;
}

// A text matches the prefix over n cells.
bool _Matches(const tString& text, const tString& prefix, int32_t n) {
    return text.CompareN(prefix, n) == 0;
}

struct tFound {
    int32_t low;
    tString lowText;
    int32_t high;
    tString highText;
};

tFound _Search(const tString& key, const tEntryStep& step) {
    tFound f;
    FindPrefixInSortedList(key, step.count, true, step.context, step.fetch, &f.low, &f.lowText,
                           &f.high, &f.highText);
    return f;
}

}  // namespace

void FindPrefixInSortedList(const tString& key, int32_t count, bool wrap, void* context,
                            tFetchText fetch, int32_t* lowIndex, tString* lowText,
                            int32_t* highIndex, tString* highText) {
    *lowText = tString();
    *highText = tString();
    if (count <= 0 || !fetch) {
        *lowIndex = -1;
        *highIndex = 0;
        return;
    }
    int32_t low = -1;
    int32_t high = count;
    tString text;
    while (high - low > 1) {
        int32_t mid = low + (high - low) / 2;
        fetch(context, mid, &text);
        if (_OrdersBefore(text, key)) {
            low = mid;
            *lowText = text;
        } else {
            high = mid;
            *highText = text;
        }
    }
    if (wrap) {
        if (low == -1) {
            low = count - 1;
            fetch(context, low, lowText);
        }
        if (high == count) {
            high = 0;
            fetch(context, high, highText);
        }
    }
    if (low >= 0 && _EqualsKey(*lowText, key)) {
        high = low;
        *highText = *lowText;
    } else if (high <= count - 1 && _EqualsKey(*highText, key)) {
        low = high;
        *lowText = *highText;
    }
    *lowIndex = low;
    *highIndex = high;
}

int32_t StepEntryCharacter(const tEntryStep& step) {
    if (step.count <= 0 || !step.fetch) return -1;
    tString prefix = step.entry ? *step.entry : tString();
    int32_t p = std::clamp<int32_t>(step.position, 0, prefix.Length());
    if (p >= tString::kMaxLength) return step.currentIndex;
    // The prefix is the entry's cells 0..p, with an empty cell at p when the entry ends there.
    if (p == prefix.Length()) prefix += static_cast<uint16_t>(0);
    prefix.DeleteRange(p + 1, prefix.Length() - 1);

    auto setCell = [&](uint16_t cell) {
        prefix.DeleteRange(p, p);
        prefix += cell;
    };
    int32_t index;
    tString text;
    if (step.up) {
        setCell(NextCollationCell(prefix.At(p)));
        tFound f = _Search(prefix, step);
        if (_Matches(f.highText, prefix, p + 1) ||
            (f.highText.Length() > p && _Matches(f.highText, prefix, p))) {
            index = f.high;
            text = f.highText;
        } else {
            // Past the top of the order: start again from its bottom.
            setCell(0);
            f = _Search(prefix, step);
            index = f.high;
            text = f.highText;
        }
    } else {
        setCell(PreviousCollationCell(prefix.At(p)));
        tFound f = _Search(prefix, step);
        if (_Matches(f.highText, prefix, p + 1)) {
            index = f.high;
            text = f.highText;
        } else {
            if (!(f.lowText.Length() > p && _Matches(f.lowText, prefix, p))) {
                // Below the bottom of the order: start again from its top (code 1, set 0).
                setCell(tChar16::Make(1));
                f = _Search(prefix, step);
            }
            index = f.low;
            text = f.lowText;
            if (text.Length() > p) {
                // The first name that begins with the low name's first p + 1 cells.
                if (text.Length() > p + 1) text.DeleteRange(p + 1, text.Length() - 1);
                f = _Search(text, step);
                index = f.high;
                text = f.highText;
            }
        }
    }
    if (text.Length() > p && _Matches(text, prefix, p)) return index;
    return step.currentIndex;
}
