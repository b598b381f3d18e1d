#pragma once

#include <QPixmap>
#include <QProxyStyle>

namespace orv {

// The application's style, which draws as the platform's style does. Where that is Fusion, it draws the
// frames of the group boxes itself, from Fusion's own image and at Fusion's place: Fusion loads that image
// by its file name, which makes Qt load and ask every image format plugin on the system first (gif, ico,
// jpeg, ... with their libraries), a few milliseconds of the first paint for an image Qt reads itself.
class GroupBoxFrameStyle : public QProxyStyle {
public:
  GroupBoxFrameStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
  bool m_fusion = false;
  mutable QPixmap m_frame;  // read on the first frame drawn
};

}  // namespace orv
