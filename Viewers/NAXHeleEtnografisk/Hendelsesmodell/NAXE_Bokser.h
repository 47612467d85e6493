#pragma once

#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>

class INaxOracleDOADBServices;
class QComboBox;
class QLineEdit;
class QPushButton;
class TEtnolagboksersomsted;
class TGyldigrevitapakke;

// What the two dialogs that make new boxes or moving containers share: "Antall:", the
// editable type drop-down ("Boks", "Flyttekontainer"), "Opprett" and "Avbryt". "Opprett"
// reads the count and type and has the server make the places in the session's open
// transaction; the dialog ends with OK only once that succeeded. An error is shown and the
// dialog stays open for a corrected count or type, so that the viewer never commits as if
// boxes were made. "Avbryt" made nothing and changes nothing.
class TNaxBoksDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* e_antall;
    QComboBox* CBox_type;
    QPushButton* BitBtn1;
    QPushButton* Avbryt;

protected:
    TNaxBoksDialog(const QString& caption, const QString& typeCaption, QWidget* parent);

    // The typed count; a refusal raises the dialog's own message.
    virtual int Antall() const = 0;
    virtual void LagSteder(int antall, const QString& type) = 0;

private:
    void Opprett();
};

// "Nye bokser/flyttekontainere" of the storage-revision viewer: the storage-revision
// package's boxes, by default in the storage building.
class Tfrm_strekkoder final : public TNaxBoksDialog {
    Q_OBJECT
public:
    Tfrm_strekkoder(QWidget* viewer, const std::shared_ptr<INaxOracleDOADBServices>& services);
    ~Tfrm_strekkoder() override;

protected:
    int Antall() const override;
    void LagSteder(int antall, const QString& type) override;

private:
    std::shared_ptr<INaxOracleDOADBServices> m_services;
    std::unique_ptr<TGyldigrevitapakke> m_pakke;
};

// "LagBokser" of the accession viewer: the boxes of the accession package, by default at
// the reception desk.
class Tfrm_lagBokser final : public TNaxBoksDialog {
    Q_OBJECT
public:
    Tfrm_lagBokser(QWidget* viewer, const std::shared_ptr<INaxOracleDOADBServices>& services);
    ~Tfrm_lagBokser() override;

protected:
    int Antall() const override;
    void LagSteder(int antall, const QString& type) override;

private:
    std::shared_ptr<INaxOracleDOADBServices> m_services;
    std::unique_ptr<TEtnolagboksersomsted> m_pakke;
};

// The storage-revision viewer's "Opprette bokser": shows "Nye bokser/flyttekontainere"
// modally; after OK commits the viewer's work (commitChanges) and, when the storage building
// that receives new boxes is found, hands its place id to showPlace (the viewer reloads,
// expands and focuses it in its storage tree). After "Avbryt" nothing happens.
void OpprettBokser(QWidget* viewer, const std::shared_ptr<INaxOracleDOADBServices>& services,
                   const std::function<void()>& commitChanges, const std::function<void(qint64)>& showPlace);

// The place of the storage building that receives new boxes (the deployment's setting
// "magasinbygning"); 0 when there is none.
qint64 MagasinbygningStedId(INaxOracleDOADBServices& services);
