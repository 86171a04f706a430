// The object report: the query over the three searches, the item list, the rendering of items
// to lines and the line filter.
#include "charts/engine/report/ChartObjectReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "charts/engine/ChartTextSets.h"
#include "charts/engine/EngineText.h"
#include "charts/engine/draw/IndexedDrawing.h"
#include "charts/engine/s57/S57Catalogue.h"

namespace {

// A hit exactly 9 units away on either axis still counts. The first one further out ends that
// search in ChartReportObjectsAt.
constexpr int32_t kPointWindow = 9;  // drawing units on both axes
constexpr int32_t kLineWindow = 4;

// Display-unit factors, [from][to] over metres, feet, fathoms.
constexpr double kMetresToFeet = 3.2808399200439453;
constexpr double kMetresToFathoms = 0.5468066334724426;
constexpr double kFathomsToMetres = 1.8287999629974365;
constexpr double kFathomsToFeet = 6;
constexpr double kFeetToMetres = 0.3048;
constexpr double kFeetToFathoms = 0.1666666716337204;

// _ValueText asks this of both the stored unit and the display mode before it calls _Convert,
// which has no branch for other units.
bool _DepthUnit(int32_t unit) {
    return unit == kReportMetres || unit == kReportFeet || unit == kReportFathoms;
}

// Expects two different depth units. Whatever is not metres or fathoms is taken as feet, and the
// target is tested for one unit with the other as the fallback. For example, 10 from fathoms to
// feet gives 10 * 6 = 60.
double _Convert(double value, int32_t from, int32_t to) {
    if (from == kReportMetres)
        return value * (to == kReportFeet ? kMetresToFeet : kMetresToFathoms);
    if (from == kReportFathoms)
        return value * (to == kReportFeet ? kFathomsToFeet : kFathomsToMetres);
    return value * (to == kReportMetres ? kFeetToMetres : kFeetToFathoms);
}

// Null counts as an empty text. A text too long for size is cut, and the result still ends in a
// zero byte.
void _Copy(char* out, int32_t size, const char* text) {
    std::snprintf(out, static_cast<size_t>(size), "%s", text != nullptr ? text : "");
}

// Hands out the next free slot, or null once 100 items are held. The item counts as part of the
// list from here on, so the caller must fill it before anything renders the list.
tReportItem* _NewItem(tReportItemList& items) {
    if (items.count >= kReportMaxItems) return nullptr;
    tReportItem* item = &items.items[items.count++];
    *item = tReportItem{};
    return item;
}

// Renders the newest item to measure it, so call it after the item's fields are set. It overwrites
// the shared render buffer. The width is that of the full line, before the line list cuts it to
// 127 characters.
void _RaiseWidth(tReportItemList& items, tChartEngineContext& context) {
    const char* line = ReportRenderItem(items, items.count - 1, context);
    items.maxWidth = std::max(items.maxWidth, static_cast<int32_t>(std::strlen(line)));
}

// The text of a value item by its attribute's type letter.
void _ValueText(const tReportItem& item, tChartEngineContext& context, char* out, int32_t size) {
    // A type letter without a case below leaves the text empty, and the line then shows just its
    // prefix.
    out[0] = '\0';
    const char type = S57AttributeType(item.code);
    char number[64] = {};
    switch (type) {
        case 'B':
        case 'T':
            ChartEngineTextOf(context.mSelection, static_cast<uint16_t>(item.integer), out, size);
            return;
        case 'D':
            _Copy(out, size, item.text);
            return;
        case 'E':
        case 'L': {
            const char* text = S57EnumText(item.code, item.integer);
            _Copy(out, size, text != nullptr ? text : "UNAVAILABLE");
            return;
        }
        case 'H':
        case 'J':
        case 'K':
        case 'M': {
            // ReportAddValueItem packed the unit into the high four bits: kind 0x21 is a value
            // item in unit 2, metres.
            int32_t unit = item.kind >> 4;
            double value = item.real;
            const int32_t display = context.mReportMode;
            // Converts only between two different depth units; other values stay in the unit they
            // were stored in. With display mode 3, a value of 10 metres becomes 32.808 and is
            // labelled with the name of unit 3.
            if (_DepthUnit(unit) && _DepthUnit(display) && unit != display) {
                value = _Convert(value, unit, display);
                unit = display;
            }
            EngFormatReal(number, "% 4.2f", value);
            const char* name = S57UnitName(unit);
            // A unit without a name prints the number alone. The last argument is then surplus,
            // which printf formatting ignores.
            std::snprintf(out, static_cast<size_t>(size), name != nullptr ? "%s %s" : "%s", number,
                          name != nullptr ? name : "");
            return;
        }
        case 'I':
        case 'N':
            EngFormatReal(number, "% 1.0f", static_cast<double>(item.integer));
            _Copy(out, size, number);
            return;
        case 'O':
        case 'P':
            EngFormatReal(number, "% 1.0f",
                          static_cast<double>(static_cast<uint32_t>(item.integer)));
            _Copy(out, size, number);
            return;
        default:
            return;
    }
}

}  // namespace

// Needs an out buffer of kReportRenderBytes and a text that is not null, since its length is taken
// at once.
void ReportComposeLine(char* out, int32_t indent, const char* acronym, const char* text) {
    out[0] = '\0';
    const size_t length = std::strlen(text);
    // The 4 matches the characters of "[" and "]: ". The acronym's own length is not counted, so a
    // text that passes can still lose its end below: with 1018 characters and indent 1 the sum is
    // 1023, and a six-letter acronym then leaves room for 1012.
    if (length + static_cast<size_t>(indent) + 4 >= kReportRenderBytes) return;
    int32_t n = 0;
    for (int32_t i = 0; i < indent; ++i) out[n++] = ' ';
    out[n] = '\0';
    if (acronym != nullptr && acronym[0] != '\0')
        std::snprintf(out + n, static_cast<size_t>(kReportRenderBytes - n), "[%s]: ", acronym);
    const size_t used = std::strlen(out);
    std::snprintf(out + used, kReportRenderBytes - used, "%s", text);
}

// The result is the list's single buffer, so the next render overwrites it; copy the line to keep
// it. An index out of range gives an empty line.
const char* ReportRenderItem(tReportItemList& items, int32_t index, tChartEngineContext& context) {
    items.render[0] = '\0';
    if (index < 0 || index >= items.count) return items.render;
    const tReportItem& item = items.items[index];
    char text[kReportRenderBytes] = {};
    // The unit bits of a real's item must be masked off before the kind is compared.
    const uint8_t kind = item.kind & 0x0F;
    if (kind == kItemClass) {
        // Class lines get no indent and attribute lines get one blank. ReportFilterLines relies on
        // that blank to tell where the attributes of an annotation end.
        if (items.acronym == 0) {
            ReportComposeLine(items.render, 0, nullptr, S57ClassName(item.code));
        } else {
            ReportComposeLine(items.render, 0, S57ClassRow(item.code).acronym,
                              S57ClassDefinition(item.code));
        }
        return items.render;
    }
    // An attribute code without a row is rendered without an acronym prefix.
    const tS57AttributeRow* row = S57AttributeRow(item.code);
    const char* acronym = row != nullptr ? row->acronym : "";
    if (kind == kItemNotAvailable || kind == kItemUnknown) {
        ReportComposeLine(items.render, 1, acronym,
                          kind == kItemNotAvailable ? "Data not available" : "Unknown");
        return items.render;
    }
    _ValueText(item, context, text, sizeof text);
    // A display-level text carries its own prefix.
    ReportComposeLine(items.render, 1, row != nullptr && row->type == 'D' ? nullptr : acronym,
                      text);
    return items.render;
}

tChartStatus ReportAddClassItem(tReportItemList& items, tChartEngineContext& context,
                                uint8_t classCode) {
    tReportItem* item = _NewItem(items);
    if (item == nullptr) return kReportFull;
    item->code = classCode;
    item->kind = kItemClass;
    _RaiseWidth(items, context);
    return kChartSuccess;
}

tChartStatus ReportAddEnumItem(tReportItemList& items, tChartEngineContext& context, int32_t code,
                               int32_t value) {
    tReportItem* item = _NewItem(items);
    if (item == nullptr) return kReportFull;
    item->code = static_cast<uint16_t>(code);
    item->kind = kItemValue;
    // Keeps the low byte only, so 255 stays 255 and 256 becomes 0.
    item->integer = value & 0xFF;
    _RaiseWidth(items, context);
    return kChartSuccess;
}

tChartStatus ReportAddValueItem(tReportItemList& items, tChartEngineContext& context,
                                const tS57AttributeValue& value, tChartStatus status,
                                int32_t levelMax) {
    // The status decides before value.kind is looked at, so these items carry no value, only the
    // kind that selects their fixed text.
    if (status == kS57NotAvailable || status == kS57UnknownValue) {
        tReportItem* item = _NewItem(items);
        if (item == nullptr) return kReportFull;
        item->code = static_cast<uint16_t>(value.code);
        item->kind = status == kS57NotAvailable ? kItemNotAvailable : kItemUnknown;
        _RaiseWidth(items, context);
        return kChartSuccess;
    }
    switch (value.kind) {
        case kS57Enum:
            return ReportAddEnumItem(items, context, value.code, value.integer);
        case kS57ByteList: {
            const int32_t members = std::clamp(value.count, 0, kS57MaxValueBytes);
            // A byte list goes in whole or not at all: with 98 items held, a list of 3 is refused
            // before any member is added. That is why the loop can ignore the result of each add.
            if (items.count + members > kReportMaxItems) return kReportFull;
            for (int32_t i = 0; i < members; ++i)
                ReportAddEnumItem(items, context, value.code, value.bytes[i]);
            return kChartSuccess;
        }
        case kS57Real: {
            tReportItem* item = _NewItem(items);
            if (item == nullptr) return kReportFull;
            item->code = static_cast<uint16_t>(value.code);
            // Unit 3 gives kind 0x31. Just the low four bits of the unit are kept, and _ValueText
            // shifts them back out.
            item->kind = static_cast<uint8_t>(kItemValue | ((value.unit & 0x0F) << 4));
            item->real = value.real;
            _RaiseWidth(items, context);
            return kChartSuccess;
        }
        case kS57Signed:
        case kS57Unsigned:
        // Signed, unsigned and text reference values share the integer field. The attribute's type
        // letter decides at render time how it is read.
        case kS57TextReference: {
            tReportItem* item = _NewItem(items);
            if (item == nullptr) return kReportFull;
            item->code = static_cast<uint16_t>(value.code);
            item->kind = kItemValue;
            item->integer = value.integer;
            _RaiseWidth(items, context);
            return kChartSuccess;
        }
        case kS57LevelList: {
            // Unlike a byte list, a level list is added entry by entry, so those that fit stay
            // when the item list fills up midway.
            const int32_t entries = std::clamp(value.count, 0, kS57MaxLevelEntries);
            for (int32_t i = 0; i < entries; ++i) {
                tReportItem* item = _NewItem(items);
                if (item == nullptr) return kReportFull;
                item->code = static_cast<uint16_t>(value.code);
                item->kind = kItemValue;
                const tS57LevelFields f = S57UnpackLevelEntry(value.levels[i]);
                char level[40] = {};
                // Entries run from the highest display level downwards: with levelMax 12, entry 0
                // is level 12 and entry 2 is level 10.
                EngFormatReal(level, "%02.0f", static_cast<double>(levelMax - i));
                // The whole line first; the item keeps as much of it as its text holds.
                char line[128] = {};
                std::snprintf(line, sizeof line, "[zlvl%s]: R:%d,S:%s,D:%s,X:%d,Y:%d", level,
                              f.rotation, f.symbolSet == 1 ? "1" : "0", f.bit7 != 0 ? "1" : "0",
                              f.x, f.y);
                // The item's text holds 63 characters and the closing zero byte.
                const size_t kept = std::min(std::strlen(line), sizeof item->text - 1);
                std::memcpy(item->text, line, kept);
                item->text[kept] = '\0';
                _RaiseWidth(items, context);
            }
            return kChartSuccess;
        }
        // A value of another kind adds nothing and still succeeds, so the attribute walk in
        // ReportAddObject goes on.
        default:
            return kChartSuccess;
    }
}

// Adds the class line first, then the attributes in the order the walk gives them. On an error or
// a full list the items already added stay, including a class line whose attributes are
// incomplete.
tChartStatus ReportAddObject(tChartObjectReport& report, tChartEngineContext& context,
                             const tS57ObjectView& object) {
    tReportItemList& items = report.items;
    if (const tChartStatus s = ReportAddClassItem(items, context, object.classCode);
        s != kChartSuccess)
        return s;
    // The attribute walk runs on the report's own copy of the view, which stays there after the
    // call.
    report.current = object;
    for (bool first = true;; first = false) {
        const tChartStatus status = S57NextAttribute(report.current, &report.value, first);
        if (status == kS57NoMoreAttributes) return kChartSuccess;
        // Both skips come before the failure test, so they hold however ChartFailed classes these
        // codes. The loop itself ends well only on kS57NoMoreAttributes.
        if ((status == kS57NotAvailable || status == kS57UnknownValue) && items.mode != 1) continue;
        if (status == kS57NoAttributes) continue;
        if (ChartFailed(status)) return status;
        const tChartStatus added =
            ReportAddValueItem(items, context, report.value, status, object.levelMax);
        if (added != kChartSuccess) return added;
    }
}

void ReportFilterLines(tReportLineList& lines, tChartEngineContext& context) {
    lines.count = 0;
    if (lines.source == nullptr || lines.user == nullptr) return;
    tReportItemList& items = *lines.user;
    bool coastline = false;
    int32_t skip = 0;         // lines still to drop after a dropped heading
    bool annotation = false;  // dropping an annotation's attributes
    // Stops at 40 kept lines; dropped ones do not count towards the limit. Each line lives in the
    // shared render buffer and must be used before the next pass.
    for (int32_t i = 0; i < items.count && lines.count < kReportMaxLines; ++i) {
        const char* line = lines.source(items, i, context);
        // An annotation is dropped up to the first line without a leading blank. That line is the
        // next heading and goes through the tests below like any other, so two annotations in a
        // row are both dropped.
        if (annotation) {
            if (line[0] == ' ') continue;
            annotation = false;
        }
        // Drops exactly one line after the heading, whatever it holds. For "Coastline", " a",
        // "Coastline", " b" the kept lines are "Coastline" and " a".
        if (skip > 0) {
            --skip;
            continue;
        }
        if (EngStrICmp(line, "Coastline") == 0) {
            if (coastline) {
                skip = 1;
                continue;
            }
            coastline = true;
        } else if (EngStrICmp(line, "Coverage") == 0) {
            skip = 1;
            continue;
        } else if (EngStrICmp(line, "Line") == 0) {
            // Only the heading goes; the attribute lines after it are kept.
            continue;
        } else if (EngStrICmp(line, "Annotation") == 0) {
            annotation = true;
            continue;
        }
        _Copy(lines.lines[lines.count++], kReportLineBytes, line);
    }
    // The width covers every item, including those filtered out or cut, so it can exceed the
    // longest line kept.
    lines.maxWidth = items.maxWidth;
}

// The line list is given a pointer to this report's own items, so a copied report would still
// point at the original's items until its lines are built again.
tChartStatus ReportBuildLines(tChartObjectReport& report, tChartEngineContext& context) {
    if (report.items.count == 0) return kReportInUse;
    report.lines.source = &ReportRenderItem;
    report.lines.user = &report.items;
    ReportFilterLines(report.lines, context);
    return kChartSuccess;
}

tChartStatus ChartReportObjectsAt(tChartEngineContext& context, tChartObjectReport& report,
                                  const tChartPoint& point, uint32_t flags) {
    // State goes from 1 to 2 on success and back to 0 on failure, and a new pick may start from
    // either. The item list's mode and acronym settings are not reset, so they carry over between
    // picks.
    if (report.state == 1) return kReportInUse;
    report.state = 1;
    report.items.render[0] = '\0';
    report.items.count = 0;
    report.items.maxWidth = 0;
    report.lines.count = 0;
    auto fail = [&](tChartStatus status) {
        report.state = 0;
        return status;
    };
    const tChartIndexedViewRecord& cell = context.mIndexedView;
    if (cell.mView.mCell.mNumber == -1) return fail(kNoIndexedViewRecord);
    tChartPickList& pick = report.pick;
    // The point is kept in both systems: point objects are measured from the chart position, lines
    // and areas from the drawing position.
    pick.chart = point;
    PickChartToDrawing(cell, point, &pick.x, &pick.y);
    pick.filterClass = 0;
    pick.filterUniqid = 0;

    // Each search hands out objects nearest first while they stay in the window.
    auto search = [&](auto next, int32_t window) -> tChartStatus {
        for (bool first = true;; first = false) {
            const tPickHit* hit = nullptr;
            const tChartStatus status = next(context, pick, first, &hit);
            // The normal end of a list is tested first, so it cannot be taken for an error.
            if (status == kObjectListEnd) return kChartSuccess;
            if (ChartFailed(status)) return status;
            if (status != kChartSuccess || hit == nullptr) return kChartSuccess;
            // A window of 0 switches the test off, as for areas. With window 9 and pick.x 100, a
            // hit at x 109 is reported and one at 110 ends the search.
            if (window > 0 &&
                (std::abs(hit->nearX - pick.x) > window || std::abs(hit->nearY - pick.y) > window))
                return kChartSuccess;
            const tChartStatus added = ReportAddObject(report, context, hit->view);
            if (added != kChartSuccess) return added;
        }
    };
    tChartStatus status = kChartSuccess;
    if ((flags & (kReportPoints | kReportSoundings)) != 0) {
        const bool both = (flags & kReportPoints) != 0 && (flags & kReportSoundings) != 0;
        // Set before the search because the point search uses it as given, while _Next replaces it
        // for lines and areas.
        pick.geometryFilter =
            both ? kPickEveryGeometry
                 : ((flags & kReportPoints) != 0 ? kPickNoSoundings : kPickNoPoints);
        status = search(&PickNextPoint, kPointWindow);
    }
    // Each later search needs plain success from the one before, so a full item list skips the
    // rest.
    if (status == kChartSuccess && (flags & kReportLines) != 0)
        status = search(&PickNextLine, kLineWindow);
    if (status == kChartSuccess && (flags & kReportAreas) != 0) status = search(&PickNextArea, 0);
    if (ChartFailed(status)) return fail(status);
    // A full item list keeps what it holds.
    ReportBuildLines(report, context);
    // With no object at the point ReportBuildLines refuses to run, and its result is ignored: the
    // pick still succeeds, with zero lines.
    report.state = 2;
    return kChartSuccess;
}
