#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

// Keeps child widgets at fixed distances from the parent's edges they are anchored to while the
// parent is resized: anchored left and right, a child stretches; anchored right only, it moves along.
class EdgeAnchors
{
public:
    explicit EdgeAnchors(QWidget *parent) : parent_(parent) {}

    // Takes the child's current geometry, relative to the parent's current size, as the reference.
    // Anchoring a child again replaces its earlier reference.
    void anchor(QWidget *child, Qt::Edges edges);

    // Repositions every anchored child for the parent's current size.
    void apply() const;

private:
    struct Anchored
    {
        QPointer<QWidget> child;
        Qt::Edges edges;
        QRect reference;
        QSize parentReference;
    };

    QWidget *parent_;
    QList<Anchored> anchored_;
};
