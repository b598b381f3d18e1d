/*
 * Turns load and save results for the configuration file into the Czech sentences shown to the
 * user. viewOnlyNotice and saveFailureMessage switch on the result's status and name the file
 * through shownPath. Both share helpers for the cause: kindText for what sits where a regular file
 * belongs, and systemReason for the system's text. unseenCauses lists the data the reader skipped.
 * changedSinceLoadingQuestion is the plain question asked before overwriting.
 */
#include "prompts/file_notices.h"

#include <QStringList>

#include "config/config_file.h"
#include "widgets/qt_text.h"

namespace orv {

namespace {

// The system's own words for a cause that has no Czech ones here; never an empty reason.
QString systemReason(const SystemError& error) {
  // An empty system message would leave the sentence ending after a colon, so it is replaced by
  // the generic unknown-error text.
  if (error.Message.empty()) return QStringLiteral("neznámá chyba");
  return systemText(error.Message);
}

QString kindText(FileKind kind) {
  switch (kind) {
    case FileKind::Folder:
      return QStringLiteral("složka");
    case FileKind::Fifo:
      return QStringLiteral("pojmenovaná roura (FIFO)");
    case FileKind::CharacterDevice:
      return QStringLiteral("znakové zařízení");
    case FileKind::BlockDevice:
      return QStringLiteral("blokové zařízení");
    case FileKind::Socket:
      return QStringLiteral("soket");
    // Missing, regular and other kinds, and any value outside the enum, fall to the generic
    // special-file wording.
    case FileKind::Missing:
    case FileKind::Regular:
    case FileKind::Other:
      break;
  }
  return QStringLiteral("zvláštní soubor");
}

// "řádky ukončené jen znakem LF místo CR LF (sekce [TIMER_START], [MFTP_START])", one part per cause.
QString unseenCauses(const std::vector<UnseenMarker>& unseen) {
  QStringList parts;
  // Causes are listed in this fixed order whatever order the markers arrive in, and a cause with
  // no markers adds nothing. E.g. two LF markers A and B and none after end of file give one part,
  // "... (sekce A, B)", with no "; ".
  for (const UnseenCause cause : {UnseenCause::LfLineEnd, UnseenCause::AfterEndOfFile}) {
    QStringList markers;
    for (const UnseenMarker& marker : unseen)
      if (marker.Cause == cause) markers << fromCp(marker.Marker);
    if (markers.isEmpty()) continue;
    // The LF cause gets the line-ending text; the other cause gets the text about data after the
    // 0x1A end-of-file byte.
    const QString what = cause == UnseenCause::LfLineEnd ? QStringLiteral("řádky ukončené jen znakem LF místo CR LF")
                                                         : QStringLiteral("text za znakem konce souboru 0x1A");
    parts << QStringLiteral("%1 (sekce %2)").arg(what, markers.join(QStringLiteral(", ")));
  }
  return parts.join(QStringLiteral("; "));
}

QString saveFailureReason(const SaveResult& result) {
  switch (result.Failure) {
    case SaveFailure::None:
      break;
    case SaveFailure::NoPath:
      return QStringLiteral("není určen žádný soubor");
    case SaveFailure::ReadOnlyFile:
      return QStringLiteral("soubor je jen pro čtení");
    case SaveFailure::HeldByAnotherSave:
      return QStringLiteral("soubor právě ukládá jiný editor nebo orvcfg-cli");
    case SaveFailure::FolderNotWritable:
      return QStringLiteral("složku nelze zapisovat");
    case SaveFailure::DiskFull:
      return QStringLiteral("na disku není místo");
    case SaveFailure::ReadOnlyFileSystem:
      return QStringLiteral("disk je připojen jen pro čtení");
    case SaveFailure::NotRegularFile:
      // The kind from the result names what occupies the path, e.g. a folder gives "na jeho místě
      // je složka, ne obyčejný soubor".
      return QStringLiteral("na jeho místě je %1, ne obyčejný soubor").arg(kindText(result.Kind));
    case SaveFailure::ChangedSinceLoading:
      return QStringLiteral("soubor byl od načtení změněn jiným programem");
    case SaveFailure::LinkNotFollowed:
      return QStringLiteral("%1 je symbolický odkaz jiného uživatele, který editor z bezpečnostních důvodů nenásleduje")
          .arg(shownPath(result.Link));
    case SaveFailure::NotTheLoadedFile:
      return QStringLiteral(
          "cesta už nevede k souboru, který editor načetl (na jeho místo byl vložen odkaz nebo "
          "jiný soubor)");
    case SaveFailure::BackupInTheWay:
      // The backup's state picks one of three wordings: not a whole backup, a backup the user
      // cannot read, or a whole backup holding the previous content.
      if (result.BackupState == BackupCondition::NotWhole)
        return QStringLiteral(
                   "po přerušeném uložení zůstal na místě záložního souboru soubor %1, který není celou zálohou, a "
                   "soubor může být zapsaný jen zčásti. Soubor zkontrolujte a záložní soubor odstraňte")
            .arg(shownPath(result.Backup));
      if (result.BackupState == BackupCondition::Unreadable)
        return QStringLiteral(
                   "po přerušeném uložení zůstal záložní soubor %1, který nemůžete číst, a soubor může být zapsaný "
                   "jen zčásti. Oba soubory může porovnat vlastník zálohy nebo správce")
            .arg(shownPath(result.Backup));
      return QStringLiteral(
                 "po přerušeném uložení zůstal záložní soubor %1 s jeho předchozím obsahem a soubor může "
                 "být zapsaný jen zčásti. Porovnejte oba soubory, ponechte správný obsah a záložní soubor odstraňte")
          .arg(shownPath(result.Backup));
    case SaveFailure::DisturbedRewrite:
      return QStringLiteral(
          "během přepisu do něj zapisoval jiný program nebo na jeho místo vložil jiný soubor, takže může obsahovat "
          "směs obojího; soubor zůstal, jak je");
    case SaveFailure::BackupPlaceTaken:
      return QStringLiteral("na místě jeho zálohy je soubor %1, který zálohou tohoto souboru není")
          .arg(shownPath(result.Backup));
    case SaveFailure::Other:
      break;
  }
  // None, Other and any unmatched value end here, with the system's text or the unknown-error
  // text.
  return systemReason(result.Error);
}

}  // namespace

QString viewOnlyNotice(const std::string& path, const LoadResult& load) {
  switch (load.Status) {
    // A loaded file and a missing one are both editable, so no notice is given; the caller reads
    // empty as editable.
    case LoadStatus::Loaded:
    case LoadStatus::NoFile:
      return {};
    case LoadStatus::Locked:
      return qtext(TextId::LockedNotice);
    case LoadStatus::ReadError: {
      // Code 0: no system error, the file was replaced or rewritten on every attempt to read it.
      const QString why =
          load.Error.Code == 0 ? QStringLiteral("během čtení se stále měnil") : systemReason(load.Error);
      return QStringLiteral("Soubor %1 se nepodařilo přečíst celý: %2. Konfiguraci lze jen prohlížet, uložit ji nelze.")
          .arg(shownPath(path), why);
    }
    // Saving would drop the data the reader could not see, so the load is view-only, and the
    // notice lists each cause with its sections.
    case LoadStatus::UnseenData:
      return QStringLiteral(
                 "Soubor obsahuje data, která editor nedokáže přečíst: %1. Konfiguraci lze jen "
                 "prohlížet, uložení by tato data smazalo.")
          .arg(unseenCauses(load.Unseen));
    case LoadStatus::NotRegularFile:
      return QStringLiteral(
                 "Konfiguraci nelze upravit: %1 není obyčejný soubor, ale %2. Editor ho nečetl ani "
                 "nezměnil.")
          .arg(shownPath(path), kindText(load.Kind));
    case LoadStatus::LinkNotFollowed:
      return QStringLiteral(
                 "Konfiguraci nelze upravit: %1 je symbolický odkaz jiného uživatele (nepatří vám "
                 "ani vlastníkovi jeho složky). Editor ho z bezpečnostních důvodů nenásleduje a nic nečetl.")
          .arg(shownPath(load.Link));
    // These are the same three backup states as for a failed save, phrased here about an
    // interrupted save found at load time and ending with the view-only sentence.
    case LoadStatus::UnfinishedSave:
      if (load.BackupState == BackupCondition::NotWhole)
        return QStringLiteral(
                   "Ukládání do souboru %1 bylo přerušeno a soubor může být zapsaný jen zčásti; na místě záložního "
                   "souboru zůstal soubor %2, který není celou zálohou. Soubor %1 zkontrolujte a záložní soubor "
                   "odstraňte. Do té doby lze konfiguraci jen prohlížet.")
            .arg(shownPath(path), shownPath(load.Backup));
      if (load.BackupState == BackupCondition::Unreadable)
        return QStringLiteral(
                   "Ukládání do souboru %1 bylo přerušeno a soubor může být zapsaný jen zčásti; záložní soubor %2 "
                   "nemůžete číst. Oba soubory může porovnat vlastník zálohy nebo správce. Do té doby lze "
                   "konfiguraci jen prohlížet.")
            .arg(shownPath(path), shownPath(load.Backup));
      return QStringLiteral(
                 "Ukládání do souboru %1 bylo přerušeno a soubor může být zapsaný jen zčásti; jeho předchozí "
                 "obsah je celý v záložním souboru %2. Porovnejte oba soubory, správný obsah ponechte v souboru "
                 "%1 a záložní soubor odstraňte. Do té doby lze konfiguraci jen prohlížet.")
          .arg(shownPath(path), shownPath(load.Backup));
  }
  // Reached only for a status outside the enum, which yields no notice.
  return {};
}

QString changedSinceLoadingQuestion(const std::string& path) {
  return QStringLiteral("Soubor %1 byl od načtení změněn jiným programem. Přepsat ho?").arg(shownPath(path));
}

QString saveFailureMessage(const std::string& path, const SaveResult& result) {
  // With no path there is no file to name, so the shorter sentence carries only the reason.
  QString message = result.Failure == SaveFailure::NoPath
                        ? QStringLiteral("Konfiguraci se nepodařilo uložit: %1.").arg(saveFailureReason(result))
                        : QStringLiteral("Konfiguraci se nepodařilo uložit do souboru %1: %2.")
                              .arg(shownPath(path), saveFailureReason(result));
  // A backup path adds where the original content lies, except for the two failures whose reason
  // already names the backup file.
  if (!result.Backup.empty() && result.Failure != SaveFailure::BackupInTheWay &&
      result.Failure != SaveFailure::BackupPlaceTaken)
    message += QStringLiteral(" Původní obsah souboru je uložen v souboru %1.").arg(shownPath(result.Backup));
  return message;
}

}  // namespace orv
