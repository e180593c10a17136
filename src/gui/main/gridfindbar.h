#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class SpotGrid;

// The grid's find bar (Ctrl+F): finds the next row, after the current one and
// round to the top, with a cell that contains the text (case ignored). Enter
// finds the next, Shift+Enter the previous, Esc closes the bar. Rows not yet
// read are read as the search reaches them.
class GridFindBar : public QWidget {
    Q_OBJECT
public:
    explicit GridFindBar(SpotGrid *grid, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QString message() const;

public slots:
    void openBar();
    // True when a row was found and made current.
    bool find(bool forward);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool findRow(bool forward);
    bool rowMatches(int row, const QString &text) const;

    SpotGrid *m_grid;
    QLineEdit *m_edit;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_close;
    QLabel *m_message;
};
