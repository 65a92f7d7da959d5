// Open drop-down lists as wide as their widest item.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

#include "dialogkit/Dialog.h"

namespace dialogkit {

void Dialog::FitDropDownWidth(QComboBox* combo) {
    // Refits when items change and when the box (so its list) gets another font.
    class Fitter : public QObject {
      public:
        explicit Fitter(QComboBox* box) : QObject(box), m_box(box) {
            QAbstractItemModel* model = box->model();
            connect(model, &QAbstractItemModel::rowsInserted, this, &Fitter::Fit);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &Fitter::Fit);
            connect(model, &QAbstractItemModel::modelReset, this, &Fitter::Fit);
            connect(model, &QAbstractItemModel::dataChanged, this, &Fitter::Fit);
            box->installEventFilter(this);
            Fit();
        }
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::FontChange) {
                Fit();
            }
            return false;
        }
        void Fit() {
            // The open list is a window of its own and need not share the box's font.
            const QFontMetrics fm(m_box->font());
            const QFontMetrics listFm(m_box->view()->font());
            int widest = 0;
            for (int i = 0; i < m_box->count(); ++i) {
                const QString item = m_box->itemText(i);
                widest =
                    std::max({widest, fm.horizontalAdvance(item), listFm.horizontalAdvance(item)});
            }
            // Item margins and frame on both sides, and room for the scroll bar.
            const int chrome =
                4 * fm.averageCharWidth() +
                m_box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_box);
            m_box->view()->setMinimumWidth(widest > 0 ? widest + chrome : 0);
        }

      private:
        QComboBox* m_box;
    };
    new Fitter(combo);
}

}  // namespace dialogkit
