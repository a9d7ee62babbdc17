#include "app/StartGeometry.h"

#include <algorithm>

TStartRect FirstStartGeometry(const TFirstStartMeasures& m) {
    const int workWidth = std::max(0, m.WorkArea.Right - m.WorkArea.Left);
    const int workHeight = std::max(0, m.WorkArea.Bottom - m.WorkArea.Top);
    TStartRect r;
    r.Width = std::min(m.Columns * m.CellWidth + m.ChromeWidth, workWidth);
    const int tallest = workHeight * 3 / 4;
    r.Height = m.Lines < 0 ? tallest : std::min(m.Lines * m.CellHeight + m.ChromeHeight, tallest);
    r.Width = std::max(r.Width, m.MinWidth);
    r.Height = std::max(r.Height, m.MinHeight);
    // A window larger than the work area keeps its caption and left edge on the screen.
    r.X = m.WorkArea.Left + std::max(0, (workWidth - r.Width) / 2);
    r.Y = m.WorkArea.Top + std::max(0, (workHeight - r.Height) / 2);
    return r;
}
