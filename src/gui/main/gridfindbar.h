#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class SpotGrid;

// The grid's find bar (Ctrl+F): finds the next row, after the current one and
// round to the top, with a cell that contains the text (case ignored). Enter
// finds the next, Shift+Enter the previous, Esc closes the bar. The rows are
// searched on a thread of the pool, so a long list never stops the window;
// a search on its way is dropped when the list changes or another starts.
class GridFindBar : public QWidget {
    Q_OBJECT
public:
    explicit GridFindBar(SpotGrid *grid, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QString message() const;

public slots:
    void openBar();
    // Starts looking for the next (or previous) row; the row found becomes
    // current, or the bar says that none was found.
    void find(bool forward);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    SpotGrid *m_grid;
    QLineEdit *m_edit;
    QLabel *m_message;
    // The newest search, and which list (counted by resets) it searches.
    quint64 m_lastSearch = 0;
    quint64 m_listVersion = 0;
};
