#include "app/group_box_style.h"

#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>
#include <cstring>
#include <qdrawutil.h>

namespace orv {

namespace {

// Fusion's frame, from the resources Qt carries.
const char* const FusionFrameImage = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";
// Fusion's frame starts this far below the title's line, and this far down in a box without a title.
constexpr int FusionFrameTopMargin = 3;
constexpr QMargins FusionFrameBorder(6, 6, 6, 6);

}  // namespace

GroupBoxFrameStyle::GroupBoxFrameStyle() {
  // Fusion exactly: a style derived from it may draw its frames in a way of its own.
  m_fusion = std::strcmp(baseStyle()->metaObject()->className(), "QFusionStyle") == 0;
}

void GroupBoxFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
  if (element != PE_FrameGroupBox || !m_fusion) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  if (m_frame.isNull()) {
    // The format named and no guessing: Qt then reads the PNG itself and asks no plugin.
    QImageReader reader(QString::fromLatin1(FusionFrameImage), "png");
    reader.setAutoDetectImageFormat(false);
    m_frame = QPixmap::fromImage(reader.read());
    if (m_frame.isNull()) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
  }
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  const int top = box && !box->isCheckable() && box->title().isEmpty()
                      ? FusionFrameTopMargin
                      : std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
                            FusionFrameTopMargin;
  qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), FusionFrameBorder, m_frame);
}

}  // namespace orv
