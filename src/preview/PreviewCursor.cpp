/*
 * Builds the zoom cursor from a Qt resource, or a plain cross when loading fails.
 */
#include "preview/PreviewCursor_p.h"

#include <QPixmap>

namespace qmprint::detail {

QCursor ZoomCursor()
{
    const QPixmap image(":/qmprint/preview/QMZOOM.xpm");
    if (image.isNull())
        return QCursor(Qt::CrossCursor);
    return QCursor(image, 12, 12);
}

}  // namespace qmprint::detail
