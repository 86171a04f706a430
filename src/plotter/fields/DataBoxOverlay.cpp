/*
 * Lays out and paints a set of data boxes along the lower edge of a host window; in the compass
 * place, the first two go to the upper corners. ReloadSettings loads the set, counts the slots it
 * needs and calls Layout, which sizes the overlay rectangle. It has to run before painting, since
 * PlaceCells and Draw work from that count and rectangle. Draw takes the cell positions from
 * PlaceCells and paints through _DrawCell or _DrawPosition. The cells share one mItem, which the
 * field formatters fill, and AdjustDataBoxValue then shortens its text.
 */
#include "plotter/fields/DataBoxOverlay.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "base/text/Char16.h"
#include "base/text/TextCatalogue.h"
#include "gps/coords/CoordinateSettings.h"
#include "graphics/text/Font.h"
#include "plotter/fields/DataFieldCatalog.h"
#include "plotter/fields/DataFieldFormatters.h"
#include "plotter/fields/DataFieldSource.h"
#include "plotter/helpers/CdiDrawing.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

// Blink, GPS and navigation events make the owner redraw.
constexpr int32_t kOverlayEvents[] = {1, 10, 8};
constexpr tWindowKey kOverlayMenuRow{kCategoryMenuRow, 7};
constexpr int16_t kMenuPriority = 0x7fff;

constexpr int32_t kLabelFont = 10;
constexpr int32_t kValueFont = 19;
constexpr int32_t kSmallValueFont = 10;
constexpr int32_t kLabelStripColor = 10;
constexpr int32_t kValueStripColor = 8;
constexpr int32_t kLabelColor = 9;
constexpr int32_t kTextColor = 7;
constexpr int32_t kBackgroundColor = 6;
constexpr int32_t kFrameStyle = 21;
constexpr int16_t kRowLimit = 239;
constexpr int16_t kStripRight = 180;
constexpr int16_t kCompassRightCorner = 135;
constexpr uint16_t kNarrowSpace = 31;
// Label and value take their line's top at the given y: the line's top margin keeps the
// capitals inside their strip.
constexpr int32_t kCentred = kTextCentreX;

// Labels the boxes show in capitals instead of the catalog abbreviation.
constexpr tUiText kTimeLabel = TranslatedText("TIME", "data box label");
constexpr tUiText kDestinationLabel = TranslatedText("DEST", "data box label");
constexpr tUiText kDateLabel = TranslatedText("DATE", "data box label");
constexpr tUiText kVoltsLabel = TranslatedText("VOLTS", "data box label");

// Null means the field has no capital label here, and _DrawCell then uses the catalog
// abbreviation.
const tUiText* _BoxLabel(int32_t id) {
    switch (id) {
        case 2014:
            return &kTimeLabel;
        case 2020:
            return &kDestinationLabel;
        case 2016:
            return &kDateLabel;
        case 2035:
            return &kVoltsLabel;
        default:
            return nullptr;
    }
}

// Picks the formats whose second and third strings _DrawPosition stacks to the right of the first;
// 6 lies between the two ranges and is excluded.
bool _ThreeLineFormat(int32_t format) {
    return (format >= 3 && format <= 5) || (format >= 7 && format <= 9);
}

bool _EndsWith(const tString& text, char a, char b) {
    const int32_t n = text.Length();
    return n >= 2 && tChar16::Code(text.At(n - 2)) == static_cast<uint8_t>(a) &&
           tChar16::Code(text.At(n - 1)) == static_cast<uint8_t>(b);
}

bool _StartsWith(const tString& text, char c) {
    return text.Length() > 0 && tChar16::Code(text.At(0)) == static_cast<uint8_t>(c);
}

// Both bounds of the range are inclusive: cutting 3 from "10:25:30" removes indexes 5 to 7 and
// leaves "10:25". Text shorter than count becomes empty.
void _CutLast(tString* text, int32_t count) {
    const int32_t n = text->Length();
    if (n == 0) return;
    text->DeleteRange(n - count < 0 ? 0 : n - count, n - 1);
}

}  // namespace

tDataBoxOverlay::tDataBoxOverlay(const tWindowKey& hostKey, const tWindowRect& host,
                                 const tMailboxAddress& owner, tKernelMutex* mutex,
                                 const tDrawingContext& context, tWindowManager* manager,
                                 int32_t language, int32_t setIndex, int32_t place)
    : tWindow(hostKey, host, 0, owner, mutex, context, manager, language),
      mSetIndex(setIndex),
      mHost(host),
      mMaximumHeight(host.h),
      mPlace(place) {
    mEventList = kOverlayEvents;
    mEventCount = static_cast<int16_t>(std::size(kOverlayEvents));
}

void ReleaseDataBoxOverlay(tRefPtr<tDataBoxOverlay>* overlay) {
    // An empty reference is ignored, so a second release does nothing. Detach comes first because
    // the reference is needed to reach the object.
    if (!*overlay) return;
    (*overlay)->Detach();
    *overlay = tRefPtr<tDataBoxOverlay>();
}

tRefPtr<tDataBoxOverlay> tDataBoxOverlay::Create(const tWindowKey& hostKey, const tWindowRect& host,
                                                 const tMailboxAddress& owner, tKernelMutex* mutex,
                                                 const tDrawingContext& context,
                                                 tWindowManager* manager, int32_t language,
                                                 int32_t setIndex, int32_t place) {
    return MakeRef<tDataBoxOverlay>(hostKey, host, owner, mutex, context, manager, language,
                                    setIndex, place);
}

void tDataBoxOverlay::OnActivated() {
    tMenuServerClient(mOwner).RegisterMenu(kOverlayMenuRow, kMenuPriority);
}

void tDataBoxOverlay::InitControls() {
    LoadDataBoxSet(mOwner, mSetIndex, &mSet);
    // Clearing the flag in storage too keeps the next load from seeing it again; a set without the
    // flag causes no write.
    if (mSet.resetFlag) {
        mSet.resetFlag = false;
        SaveDataBoxSet(mOwner, mSetIndex, mSet);
    }
}

// A steer arrow takes no slot, a position four and any other field one: an arrow, a position and
// two plain fields make 6. Flags and count start afresh so that repeated calls do not add up, and
// Layout follows the loop because it sizes from mSlotCount.
void tDataBoxOverlay::ReloadSettings() {
    LoadDataBoxSet(mOwner, mSetIndex, &mSet);
    mHasSteerArrow = false;
    mHasPosition = false;
    mSlotCount = 0;
    for (int16_t i = 0; i < mSet.count; ++i) {
        if (IsSteerArrowField(mSet.ids[i])) {
            mHasSteerArrow = true;
        } else if (IsPositionField(mSet.ids[i])) {
            mHasPosition = true;
            mSlotCount += 4;
        } else {
            mSlotCount += 1;
        }
    }
    Layout();
    tCoordinateSettings settings;
    LoadCoordinateFormat(&mOwner, &settings);
    mCoordinates.Configure(settings, settings.mPrimaryFormat, mLanguage);
    GridFormatIndex(mCoordinates.mFormat, &mCoordinates.mGridIndex);
}

// Anchors the rectangle to the host's bottom edge. Without slots the height is 0 and mBottom ends
// at mY - 1, an empty rectangle at the host's top.
void tDataBoxOverlay::Layout() {
    const int16_t n = mSlotCount;
    int16_t height = 0;
    if (n <= 0) {
        mX = mHost.x;
        mY = mHost.y;
        mW = mHost.w;
    } else {
        // The two corner cells of the compass lie outside the strip and do not add to its height:
        // 6 slots leave 4, which is one row, and 7 leave 5, which is two.
        const int16_t rows = mPlace == kPlaceCompass ? n - 2 : n;
        height = rows <= 4 ? kCellHeight : 2 * kCellHeight;
        mX = mHost.x;
        mW = mHost.w;
        mY = static_cast<int16_t>(mHost.y + mHost.h - height);
    }
    mRight = static_cast<int16_t>(mX + mW - 1);
    mBottom = static_cast<int16_t>(mY + height - 1);
    // The limit lowers the top edge only; mBottom was worked out from the full height and stays on
    // the host's last line.
    if (height > mMaximumHeight) height = mMaximumHeight;
    mH = height;
    mY = static_cast<int16_t>(mBottom - height + 1);
}

void tDataBoxOverlay::Paint() { Draw(); }

// Fills cells in drawing order and returns their number, which can be below the field count
// because steer arrows and unknown ids are skipped. The caller's array needs room for
// kMaxDataBoxes.
int16_t tDataBoxOverlay::PlaceCells(tDataBoxCell* cells, int16_t* pitch) const {
    int16_t n = mSlotCount;
    *pitch = 0;
    if (n <= 0) return 0;
    // The cell pitch: as many cells of at least 44 pixels as fit, and never fewer than one.
    int16_t c = static_cast<int16_t>((mW + 1) / n);
    // Six slots in a width of 180 give 30, then 36 for five and 45 for four, so the pitch is 45
    // and the other cells go to a further row.
    while (c < kCellWidth && n > 1) {
        --n;
        c = static_cast<int16_t>(mW / n);
    }
    // With a steer arrow and 1 to 3 or 5 to 7 slots, the strip packs its cells from the left edge
    // at a pitch of 45. Otherwise the first cell is centred in its pitch: at 60 it starts (60 -
    // 45) / 2 = 7 pixels in.
    const bool compactSteer =
        mHasSteerArrow && (mSlotCount < 4 || (mSlotCount > 4 && mSlotCount < 8));
    int16_t x = mX, y = mY;
    if (mPlace == kPlaceStrip && compactSteer) {
        c = 45;
    } else {
        x = static_cast<int16_t>(mX + (c - 45) / 2);
    }
    if (mPlace == kPlaceCompass) x = 0, y = 0;
    *pitch = c;

    // The position goes last on the compass page and first on the strip (copy only).
    int32_t ids[kMaxDataBoxes];
    // The local array is fixed, so a larger stored count is cut to its size.
    const int16_t count = mSet.count < kMaxDataBoxes ? mSet.count : kMaxDataBoxes;
    for (int16_t i = 0; i < count; ++i) ids[i] = mSet.ids[i];
    // From A, position, B the compass gets A, B, position by a swap, while the strip shifts the
    // earlier fields right and gets position, A, B.
    for (int16_t i = 0; i < count; ++i) {
        if (!IsPositionField(ids[i])) continue;
        if (mPlace == kPlaceCompass) {
            std::swap(ids[i], ids[count - 1]);
        } else {
            for (int16_t k = i; k > 0; --k) ids[k] = ids[k - 1];
            ids[0] = kFieldPosition;
        }
        break;
    }

    int16_t placed = 0;
    int16_t cell = 0;
    for (int16_t e = 0; e < count; ++e) {
        const int32_t id = ids[e];
        if (!IsDataFieldId(id) || IsSteerArrowField(id)) continue;
        if (IsPositionField(id)) {
            cells[placed++] = {id, mX, static_cast<int16_t>(mBottom - 28)};
            // At a pitch of 45, x becomes 135 here and 180 in the common step below, where 180 +
            // 44 passes kStripRight and the row breaks. y is set one row too high because that
            // break adds a cell height, which puts the next cells directly above the position.
            x = static_cast<int16_t>(3 * c);
            y = static_cast<int16_t>(mBottom - 84);
            // Advancing by 3 makes last equal 2 for a leading position, so with 5 to 7 slots the
            // row break below applies whatever the pitch.
            cell += 3;
        } else {
            cells[placed++] = {id, x, y};
            cell += 1;
        }
        const int16_t last = static_cast<int16_t>(cell - 1);
        // Cells 0 and 1 take the upper corners, cells 2 to 5 the row at mY, and cell 6 starts the
        // second row. A y of 0 marks the step down from the corners.
        if (mPlace == kPlaceCompass) {
            if (last == 0) {
                x = kCompassRightCorner, y = 0;
            } else if (last == 1 || last == 5) {
                x = 0;
                y = y == 0 ? mY : static_cast<int16_t>(y + kCellHeight);
            } else {
                x = static_cast<int16_t>(x + c);
            }
        } else {
            x = static_cast<int16_t>(x + c);
            // Five to seven slots break after the third cell even where a fourth would fit, so 6
            // become two rows of 3.
            const bool newRow = x + kCellWidth > kStripRight ||
                                (e == count - 1 && mSlotCount < 4) ||
                                (last == 2 && mSlotCount >= 5 && mSlotCount <= 7);
            if (newRow && y + kCellHeight < kRowLimit) {
                x = mX;
                y = static_cast<int16_t>(y + kCellHeight);
            }
        }
    }
    return placed;
}

void tDataBoxOverlay::Draw() {
    tDataBoxCell cells[kMaxDataBoxes];
    int16_t c = 0;
    const int16_t count = PlaceCells(cells, &c);
    if (mSlotCount <= 0) return;
    PrepareDataFieldItem(&mItem, mOwner, mLanguage, mContext);
    mContext.SetPaletteColor(kPenRegister, kTextColor);

    const tScreenRect overlay{mX, mY, mRight, mBottom};
    mContext.SetClipRect(overlay);
    // Up to two compass slots sit in the corners and leave the strip empty, so no background is
    // painted there.
    if (!(mPlace == kPlaceCompass && mSlotCount <= 2)) {
        mContext.SetPaletteColor(kFillRegister, kBackgroundColor);
        mContext.DrawBox(mX, mY, mRight, mBottom, 0, 0);
    }
    for (int16_t i = 0; i < count; ++i) {
        const tDataFieldDef& def = DataFieldDef(cells[i].id);
        mItem.widthClass = def.widthClass;
        mItem.decimals = def.decimals;
        if (IsPositionField(cells[i].id))
            _DrawPosition(c);
        else
            _DrawCell(cells[i].id, cells[i].x, cells[i].y);
    }

    mItem.font = kValueFont;
    mItem.availableWidth = kCellWidth;
    mContext.SetPaletteColor(kFillRegister, kBackgroundColor);
    // Each cell narrowed the clip to its own box, so the whole overlay is set again at the end.
    mContext.SetClipRect(overlay);
}

void tDataBoxOverlay::_DrawPosition(int16_t c) {
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    tString a, b, lineC;
    uint8_t north = 0;
    mCoordinates.FormatPosition(nav.values.mPosition, &a, &b, &lineC, &north, ' ');

    mContext.SetClipRect({mX, mY, mRight, mBottom});
    mContext.SetPaletteColor(kFillRegister, kValueStripColor);
    const int16_t top = static_cast<int16_t>(mBottom - 28);
    // 3 * c reaches the fourth cell's left edge and 43 its last pixel, so the box spans the four
    // slots counted for a position; at a pitch of 45 it ends at mX + 178.
    mContext.DrawBox(mX, top, mX + 3 * c + 43, mBottom, kFrameStyle, 0);
    mContext.SetPaletteColor(kTextRegister, kLabelColor);
    mContext.SelectFont(kLabelFont);
    mContext.DrawText(mX + 4, mBottom - 29,
                      UiText(DataFieldDef(kFieldPosition).abbreviation, mLanguage), kTextTopAtY, 0);
    mContext.SetPaletteColor(kTextRegister, kTextColor);
    mContext.SelectFont(kValueFont);
    // The first string is measured so that the other two start 11 pixels after its end, whatever
    // its width. The remaining formats draw two lines and leave lineC out.
    if (_ThreeLineFormat(mCoordinates.mFormat)) {
        tScreenSize size{};
        GraphicsGetTextWidth(kValueFont, a, &size);
        mContext.DrawText(mX + 4, mBottom - 29, a, kTextTopAtY, 0);
        mContext.DrawText(mX + size.w + 15, mBottom - 29, b, kTextTopAtY, 0);
        mContext.DrawText(mX + size.w + 15, mBottom - 15, lineC, kTextTopAtY, 0);
    } else {
        mContext.DrawText(mX + 4, mBottom - 29, a, kTextTopAtY, 0);
        mContext.DrawText(mX + 4, mBottom - 15, b, kTextTopAtY, 0);
    }
}

void tDataBoxOverlay::_DrawCell(int32_t id, int16_t x, int16_t y) {
    const tDataFieldDef& def = DataFieldDef(id);
    mContext.SetClipRect({x, y, static_cast<int16_t>(x + 43), static_cast<int16_t>(y + 27)});
    mContext.SetPaletteColor(kFillRegister, kLabelStripColor);
    mContext.DrawBox(x, y, x + 43, y + 14, kFrameStyle, 0);
    mContext.SetPaletteColor(kFillRegister, kValueStripColor);
    // The value strip begins on the label strip's last line, so the two share y + 14 and the cell
    // is 28 lines high.
    mContext.DrawBox(x, y + 14, x + 43, y + 27, kFrameStyle, 0);

    const tUiText* capitals = _BoxLabel(id);
    const tString label = UiText(capitals ? *capitals : def.abbreviation, mLanguage);
    mContext.SelectFont(kLabelFont);
    mContext.SetPaletteColor(kTextRegister, kLabelColor);
    mContext.DrawText(x + 22, y - 1, label, kCentred, 0);
    mContext.SetPaletteColor(kTextRegister, kTextColor);

    if (id == kFieldCdi) {
        tDataFieldNavigation nav;
        DataFieldSource().ReadNavigation(&nav);
        // Without active navigation the box keeps its label and an empty value strip.
        if (!nav.values.mNavigating) return;
        // A limit of zero or less becomes 1.0, so the division below stays defined. The needle
        // moves against the sign of the cross track, 17 per full limit: 50 with a limit of 100
        // gives -8.5, rounded to -9.
        const double limit = nav.offCourseLimit > 0 ? nav.offCourseLimit : 1.0;
        const int32_t needle =
            static_cast<int32_t>(std::lround(-nav.values.mCrossTrack / limit * 17));
        DrawCdi(mContext, static_cast<int16_t>(x + 22), static_cast<int16_t>(y + 17), 34, 11,
                needle, false);
        return;
    }
    const int32_t layout = kLayoutBox;
    // The formatter leaves its text in the shared mItem, so the adjustment has to come after it
    // and before the font choice and drawing.
    def.formatter(&mItem, &layout);
    double crossTrack = 0.0;
    if (id == kFieldOffCourse) {
        tDataFieldNavigation nav;
        DataFieldSource().ReadNavigation(&nav);
        crossTrack = nav.values.mCrossTrack;
    }
    AdjustDataBoxValue(id, def.valueKind, crossTrack, &mItem.value);
    const bool small = def.valueKind == kValueDistance && !mItem.unit.IsEmpty();
    mContext.SelectFont(small ? kSmallValueFont : kValueFont);
    mContext.DrawText(x + 21, y + 13, mItem.value, kCentred, 0);
}

// At most one rule applies, chosen by value kind first and by id only for off course; other values
// stay as formatted.
void AdjustDataBoxValue(int32_t id, int32_t valueKind, double crossTrack, tString* value) {
    if (valueKind == kValueTimeOfDay) {
        if (_EndsWith(*value, 'A', 'M') || _EndsWith(*value, 'P', 'M')) {
            // The letter is read before the cuts remove it: "10:25:30 AM" is cut to "10:25" and
            // then gets the narrow space and A. Text without AM or PM, such as "14:25:30", only
            // loses its seconds.
            const uint16_t letter = value->At(value->Length() - 2);
            _CutLast(value, 3);  // " AM"
            _CutLast(value, 3);  // ":ss"
            *value += tChar16::Make(kNarrowSpace);
            *value += letter;
        } else {
            _CutLast(value, 3);
        }
    } else if (valueKind == kValueDuration) {
        // "12:34:56" becomes "12:34", while "0:45:10" starts with 0 and keeps its seconds.
        if (!_StartsWith(*value, '0')) _CutLast(value, 3);
    } else if (id == kFieldOffCourse && !_StartsWith(*value, '-') && crossTrack != 0) {
        // Negative cross track gives L and positive R, so "0.25" with -30 becomes "0.25 L". Text
        // starting with a minus, or a cross track of exactly 0, gets no letter.
        value->AppendChar(' ');
        value->AppendChar(crossTrack < 0 ? 'L' : 'R');
    }
}
