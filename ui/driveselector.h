#pragma once

#include <QComboBox>

// Picks the mounted volume that holds the card. It follows mounts and unmounts while the program
// runs, since a card is usually mounted after the program has started.
class DriveSelector : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveSelector(QWidget *parent = nullptr);

    // The shown volume's root with a trailing "/", for example "/media/anna/CARD/";
    // empty while no volume is shown.
    QString cardRoot() const;

private:
    // Lists the volumes anew; the shown one stays shown while it is mounted.
    void listVolumes(const QString &rootToShow);
};
