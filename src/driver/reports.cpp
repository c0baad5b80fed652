#include "driver/reports.h"

#include <cerrno>
#include <new>

#include "driver/change_run.h"
#include "input/withheld_file.h"
#include "report/address_book.h"
#include "report/birthday_list.h"
#include "report/callings_list.h"
#include "report/contact_list.h"
#include "report/family_report.h"
#include "report/mailing_labels.h"
#include "report/member_directory.h"
#include "report/member_spreadsheet.h"
#include "report/phone_list.h"
#include "report/teaching_routes.h"

namespace rollcard {

namespace {

// For a shared page: says what reading ROLLCARD.INI and WITHHELD.TXT said, then gives what the page leaves out,
// or throws what reading WITHHELD.TXT met.
const WithheldHouseholds& SharedAudience(const ReportContext& c) {
  c.settings.Use(c.console);
  return c.withheld.Use(c.console);
}

// Each writer as it is, behind the one signature of the table. The family report, the phone list, the directory
// and the birthday list never look at callings or teachers, so that inside /a, whose stake has them, they
// write what they write alone.
int ContactList(const ReportContext& c, const std::string& path) {
  WriteContactList(c.current.stake, c.files, path, c.options.includeSensitive, c.console);
  return 0;
}
int FamilyReport(const ReportContext& c, const std::string& path) {
  WriteFamilyReport(c.current.stake, c.files, path, c.console);
  return 0;
}
int PhoneList(const ReportContext& c, const std::string& path) {
  WritePhoneList(c.current.stake, c.files, path, c.console);
  return 0;
}
int AddressBook(const ReportContext& c, const std::string& path) {
  WriteAddressBook(c.current.stake, c.files, path, c.options.includeSensitive, c.console);
  return 0;
}
int MemberSpreadsheet(const ReportContext& c, const std::string& path) {
  WriteMemberSpreadsheet(c.current.stake, c.files, path, c.options.includeSensitive, c.today, c.console);
  return 0;
}
int MemberDirectory(const ReportContext& c, const std::string& path) {
  const WithheldHouseholds& withheld = SharedAudience(c);
  WriteMemberDirectory(c.current.stake, withheld, c.files, path, c.options.includeSensitive, c.today, c.console);
  return 0;
}
int BirthdayList(const ReportContext& c, const std::string& path) {
  const WithheldHouseholds& withheld = SharedAudience(c);
  WriteBirthdayList(c.current.stake, withheld, c.files, path, c.today, c.console);
  return 0;
}
int CallingsList(const ReportContext& c, const std::string& path) {
  const WithheldHouseholds& withheld = SharedAudience(c);
  WriteCallingsList(c.current.stake, withheld, c.current.callingsRead, c.files, path, c.today, c.console);
  return 0;
}
int TeachingRoutes(const ReportContext& c, const std::string& path) {
  const WithheldHouseholds& withheld = SharedAudience(c);
  WriteTeachingRoutes(c.current.stake, withheld, c.current.teachersRead, c.files, path, c.today, c.console);
  return 0;
}
int MailingLabels(const ReportContext& c, const std::string& path) {
  // For the office's own mail: WITHHELD.TXT does not act on them.
  WriteMailingLabels(c.current.stake, c.settings.Use(c.console).labels, c.files, path, c.console);
  return 0;
}
int ChangeReport(const ReportContext& c, const std::string& path) {
  const WithheldHouseholds& withheld = SharedAudience(c);
  Options options = c.options;
  options.outputPath = path;
  Comparison comparison =
      c.comparison ? c.comparison->Take(c.console) : ReadComparison(options, c.files, c.folders, c.console, c.today);
  return RunChangeReport(c.current, std::move(comparison), withheld, options, c.files, c.console, c.today, c.keepLater);
}

// The order is the usage text's and the order /a tells them in.
constexpr Report kReports[] = {
    {'c', ReportType::ContactList, "ROLLCARD.CSV", "comma separated values (Pilot)", "Contact list",
     "A record for each household, for an address book.", "Import into classic Outlook", true, true, false, false,
     false, ContactList},
    {'f', ReportType::FamilyReport, "ROLLCRDF.TXT", "family", "Family report",
     "Each household with all its members, as plain text.", "Keep in the office", false, false, false, false, false,
     FamilyReport},
    {'p', ReportType::PhoneList, "ROLLCRDP.TXT", "phone list", "Phone list",
     "A line for each household with its phone number.", "Print", false, false, false, false, false, PhoneList},
    {'v', ReportType::AddressBook, "ROLLCARD.VCF", "address book (vCard)", "Address book", "A card for each household.",
     "Import into phones and online address books", true, true, false, false, false, AddressBook},
    {'s', ReportType::MemberSpreadsheet, "ROLLCRDS.XLSX", "member spreadsheet (Excel)", "Member spreadsheet",
     "A row for each member and for each household, to sort and filter.", "Open in Excel or LibreOffice", true, true,
     false, false, false, MemberSpreadsheet},
    {'d', ReportType::MemberDirectory, "ROLLCRDD.HTM", "member directory (HTML)", "Member directory",
     "The households and their members, to share.", "Print", false, false, true, true, false, MemberDirectory},
    {'b', ReportType::BirthdayList, "ROLLCRDB.HTM", "birthday list (HTML)", "Birthday list",
     "The members' birthdays month by month.", "Print", false, false, true, true, false, BirthdayList},
    {'o', ReportType::CallingsList, "ROLLCRDO.HTM", "callings list (HTML)", "Callings list",
     "Who holds which calling, organisation by organisation.", "Print", true, false, true, true, false, CallingsList},
    {'t', ReportType::TeachingRoutes, "ROLLCRDT.HTM", "teaching routes (HTML)", "Teaching routes",
     "The teachers and the households they visit.", "Print", false, true, true, true, false, TeachingRoutes},
    {'l', ReportType::MailingLabels, "ROLLCRDL.HTM", "mailing labels (HTML)", "Mailing labels",
     "A label for each household with an address, on the sheet ROLLCARD.INI names.", "Print on a sheet of labels",
     false, false, false, true, false, MailingLabels},
    {'m', ReportType::ChangeReport, "ROLLCRDM.HTM", "change report (HTML)", "Change report",
     "What changed since the export kept in ROLLPREV.", "Print", true, true, true, true, true, ChangeReport},
};

}  // namespace

std::span<const Report> Reports() { return kReports; }

const Report& FindReport(ReportType type) {
  for (const Report& report : kReports) {
    if (report.type == type) return report;
  }
  return kReports[0];  // every type has its row: the registry's test checks it
}

const WithheldHouseholds& WithheldRead::Use(Console& console) const {
  said.PlayTo(console);
  if (outOfMemory) throw std::bad_alloc();
  if (failure) throw *failure;
  return households;
}

const Settings& SettingsRead::Use(Console& console) const {
  said.PlayTo(console);
  return settings;
}

SettingsRead ReadSettingsFor(std::span<const Report* const> reports, const Stake& stake, Files& files,
                             Folders& folders) {
  SettingsRead read;
  bool used = false;
  for (const Report* report : reports) used = used || report->readsSettings;
  if (used) read.settings = ReadSettings(files, folders, stake, read.said);
  return read;
}

WithheldRead ReadWithheldFor(std::span<const Report* const> reports, const Settings& settings, Files& files,
                             Folders& folders) {
  WithheldRead read;
  bool used = false;
  for (const Report* report : reports) used = used || report->readsWithheld;
  if (!used) return read;
  try {
    read.households = ReadWithheld(files, folders, read.said);
    if (!settings.units.empty()) read.households.ShowOnly(ChosenUnits(settings.units));
  } catch (const FileError& error) {
    read.failure = error;
  } catch (const std::bad_alloc&) {
    read.outOfMemory = true;
  }
  return read;
}

int WriteTelling(Console& console, std::string* failure, const std::function<int()>& write) {
  std::string message;
  int status = 0;
  try {
    return write();
  } catch (const FileError& error) {
    message = error.Message();
    status = error.code();
  } catch (const std::bad_alloc&) {
    message = "Out of memory.\n";  // within the string's own storage: no allocation
    status = ENOMEM;
  }
  console.Write(message);
  if (failure) *failure = std::move(message);
  return status;
}

int WriteOneReport(const Report& report, const std::string& path, const ReportContext& context, std::string* failure) {
  return WriteTelling(context.console, failure, [&] { return report.write(context, path); });
}

}  // namespace rollcard
