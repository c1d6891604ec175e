#pragma once
// The installer's animation player and its two clips, drawn by us: INSTALL (31 frames,
// 272 x 60, a sheet flying from the box into the folder) and REMOVE (24 frames, 304 x 60,
// a sheet flying from the folder into the bin). Both play at 10 frames per second.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace setup {

struct Clip {
    std::vector<QImage> frames;
    int fps = 10;
};

// The clip of a resource name ("INSTALL" or "REMOVE"); empty for any other name.
Clip clipNamed(const QString &name);

class AnimatePlayer : public QWidget {
    Q_OBJECT
public:
    explicit AnimatePlayer(QWidget *parent = nullptr);

    void setResName(const QString &name); // opens the clip, stops playing
    QString resName() const { return name_; }
    void play(); // first frame to last, repeated without end
    void stop();
    bool isPlaying() const { return timer_.isActive(); }
    int frame() const { return frame_; }
    const Clip &clip() const { return clip_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString name_;
    Clip clip_;
    int frame_ = 0;
    QTimer timer_;
};

} // namespace setup
