#include "engine/gl/GLViewWidget.h"

#include <QEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace kgl {

GLViewWidget::GLViewWidget(QWidget* parent) : QOpenGLWidget(parent) {
    QSurfaceFormat fmt = format();
    fmt.setVersion(3, 3);
    fmt.setProfile(QSurfaceFormat::CoreProfile);
    fmt.setDepthBufferSize(24);
    fmt.setStencilBufferSize(8);
    setFormat(fmt);
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Input belongs to the window drawn into: mouse and keys go through to it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    show();
}

GLViewWidget::~GLViewWidget() {
    // The context outlives this part of the widget: it must not call back into it.
    if (QOpenGLContext* ctx = context()) disconnect(ctx, nullptr, this, nullptr);
    if (onContextLost_ && initialised_) {
        makeCurrent();
        onContextLost_();
        doneCurrent();
    }
}

void GLViewWidget::initializeGL() {
    initialised_ = true;
    if (QOpenGLContext* ctx = context())
        connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this, [this] {
            if (onContextLost_) {
                makeCurrent();
                onContextLost_();
                doneCurrent();
            }
        });
}

void GLViewWidget::paintGL() {
    // The frame was drawn when the editor asked for it; nothing to add here.
}

bool GLViewWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QOpenGLWidget::eventFilter(watched, event);
}

} // namespace kgl
