#include "fault_files.h"

namespace rollcard::test {

namespace {

class FaultyInput : public InputFile {
 public:
  FaultyInput(FaultyFiles& files, std::unique_ptr<InputFile> real, int error)
      : files_(files), real_(std::move(real)), error_(error) {}
  int Read(char* data, std::size_t size, std::size_t& got) override {
    if (int error = files_.Next(FaultyFiles::kRead)) return error;
    if (error_ != 0) return error_;
    return real_->Read(data, files_.Shorten(size), got);
  }
  std::uint64_t SizeHint() const override { return real_->SizeHint(); }

 private:
  FaultyFiles& files_;
  std::unique_ptr<InputFile> real_;
  int error_;
};

class FaultyOutput : public OutputFile {
 public:
  FaultyOutput(FaultyFiles& files, std::unique_ptr<OutputFile> real) : files_(files), real_(std::move(real)) {}
  void Attach(std::unique_ptr<OutputFile> real) { real_ = std::move(real); }
  int Write(const char* data, std::size_t size, std::size_t& written) override {
    if (int error = files_.Next(FaultyFiles::kWrite)) return error;
    return real_->Write(data, files_.Shorten(size), written);
  }
  int Sync() override {
    if (int error = files_.Next(FaultyFiles::kSync)) return error;
    return real_->Sync();
  }
  int Close() override {
    // The file is closed even when the close reports an error, as the system's close does.
    int result = real_->Close();
    if (int error = files_.Next(FaultyFiles::kClose)) return error;
    return result;
  }

 private:
  FaultyFiles& files_;
  std::unique_ptr<OutputFile> real_;
};

}  // namespace

int FaultyFiles::OpenForReading(const std::string& path, std::unique_ptr<InputFile>& file) {
  if (int error = Next(kOpenForReading)) return error;
  std::unique_ptr<InputFile> real;
  if (int error = real_.OpenForReading(path, real)) return error;
  file = std::make_unique<FaultyInput>(*this, std::move(real), path == failReadsOf_ ? readError_ : 0);
  return 0;
}

int FaultyFiles::CreateTemporary(const std::string& path, bool privateFile, std::string& temporary,
                                 std::unique_ptr<OutputFile>& file) {
  if (int error = Next(kCreateTemporary)) return error;
  // The wrapper first, so that nothing can fail between the real file's creation and its hand-over.
  auto faulty = std::make_unique<FaultyOutput>(*this, nullptr);
  std::unique_ptr<OutputFile> real;
  if (int error = real_.CreateTemporary(path, privateFile, temporary, real)) return error;
  faulty->Attach(std::move(real));
  file = std::move(faulty);
  return 0;
}

int FaultyFiles::Rename(const std::string& from, const std::string& to) {
  if (int error = Next(kRename)) return error;
  return real_.Rename(from, to);
}

int FaultyFiles::Remove(const std::string& path) {
  // The file is removed even when the removal is to report an error: a failing remove must not leave it.
  int result = real_.Remove(path);
  if (int error = Next(kRemove)) return error;
  return result;
}

int FaultyFiles::Next(Call call) {
  ++count_[call];
  if (count_[call] == actAt_[call] && action_[call]) action_[call]();
  return count_[call] == failAt_[call] ? error_[call] : 0;
}

}  // namespace rollcard::test
