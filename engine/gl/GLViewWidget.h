#pragma once
// The OpenGL child widget through which a renderer draws into a window. It
// fills its parent and follows the parent's size; frames are drawn into it from
// outside paintGL (when the editor's timer asks), so its framebuffer keeps the
// last frame between paints.
#include <QOpenGLWidget>

#include <functional>

namespace kgl {

class GLViewWidget : public QOpenGLWidget {
public:
    explicit GLViewWidget(QWidget* parent);
    ~GLViewWidget() override;

    // Called with the context current just before the context goes away.
    void SetOnContextLost(std::function<void()> fn) { onContextLost_ = std::move(fn); }
    bool Initialised() const { return initialised_; }

protected:
    void initializeGL() override;
    void paintGL() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onContextLost_;
    bool initialised_ = false;
};

} // namespace kgl
