#include "editor/forms/AM_MenuLayout.h"

#include "editor/forms/AM_FontSizeScope.h"
#include "editor/forms/AM_FormsLook.h"
#include "gui/graphics/AM_Context.h"

#include <algorithm>
#include <cmath>

using namespace AM_FormsLook;
using platform::MenuEntry;

AM_MenuLayout AM_MenuLayout::build(const std::vector<MenuEntry>& entries, AM_Context& measure)
{
    AM_FontSizeScope font(measure, kMenuFontSize);
    AM_MenuLayout layout;
    float y = kMenuPadding;
    float widest = 0;
    layout.rows.reserve(entries.size());
    for (const MenuEntry& entry : entries) {
        AM_MenuRow row;
        row.entry = &entry;
        row.y = y;
        row.h = entry.kind == MenuEntry::Kind::kSeparator ? kMenuSeparatorHeight : kMenuRowHeight;
        if (entry.kind != MenuEntry::Kind::kSeparator) {
            widest = std::max(widest, measure.getTextWidth(entry.text.c_str()));
        }
        y += row.h;
        layout.rows.push_back(row);
    }
    layout.height = y + kMenuPadding;
    layout.textWidth = std::min(widest, kMenuMaxTextWidth);
    layout.width = std::max(kMenuMinWidth, kMenuCheckColumn + layout.textWidth + kMenuArrowColumn);
    layout.columnWidth = layout.width;
    return layout;
}

void AM_MenuLayout::splitIntoColumns(float maxHeight)
{
    const float bottom = maxHeight - kMenuPadding;
    if (height <= maxHeight || bottom - kMenuPadding < kMenuRowHeight) {
        return;
    }
    // Columns are as narrow as their texts allow: the panel's least width
    // is for a menu of one column.
    bool submenus = false;
    for (const AM_MenuRow& row : rows) {
        submenus = submenus || row.isSubmenu();
    }
    columnWidth = kMenuCheckColumn + textWidth + (submenus ? kMenuArrowColumn : kMenuColumnGap);
    int column = 0;
    float y = kMenuPadding;
    float tallest = 0;
    for (AM_MenuRow& row : rows) {
        if (y + row.h > bottom && y > kMenuPadding) {
            ++column;
            y = kMenuPadding;
        }
        // A separator at a column's top separates nothing: it takes no room.
        if (row.entry->kind == MenuEntry::Kind::kSeparator && y == kMenuPadding) {
            row.h = 0;
        }
        row.column = column;
        row.x = static_cast<float>(column) * columnWidth;
        row.y = y;
        y += row.h;
        tallest = std::max(tallest, y);
    }
    columns = column + 1;
    width = static_cast<float>(columns) * columnWidth;
    height = tallest + kMenuPadding;
}

int AM_MenuLayout::rowAt(float x, float y) const
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const AM_MenuRow& r = rows[i];
        if (x >= r.x && x < r.x + columnWidth && y >= r.y && y < r.y + r.h) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AM_MenuLayout::besideRow(int from, int step) const
{
    if (from < 0 || static_cast<size_t>(from) >= rows.size()) {
        return -1;
    }
    const int column = rows[static_cast<size_t>(from)].column + step;
    const float middle = rows[static_cast<size_t>(from)].y + rows[static_cast<size_t>(from)].h / 2;
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const AM_MenuRow& r = rows[i];
        if (r.column != column || !r.selectable()) {
            continue;
        }
        const float d = std::fabs(r.y + r.h / 2 - middle);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

int AM_MenuLayout::nextSelectable(int from, int step) const
{
    const int count = static_cast<int>(rows.size());
    if (count == 0) {
        return -1;
    }
    int i = from;
    if (i < 0 || i >= count) {
        i = step > 0 ? -1 : count;
    }
    for (int n = 0; n < count; ++n) {
        i = ((i + step) % count + count) % count;
        if (rows[static_cast<size_t>(i)].selectable()) {
            return i;
        }
    }
    return -1;
}
