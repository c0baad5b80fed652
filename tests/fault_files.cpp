#include "fault_files.h"

namespace rollcard::test {

namespace {

class FaultyInput : public InputFile {
 public:
  FaultyInput(FaultyFiles& files, std::unique_ptr<InputFile> real) : files_(files), real_(std::move(real)) {}
  int Read(char* data, std::size_t size, std::size_t& got) override {
    if (int error = files_.Next(FaultyFiles::kRead)) return error;
    return real_->Read(data, files_.Shorten(size), got);
  }

 private:
  FaultyFiles& files_;
  std::unique_ptr<InputFile> real_;
};

class FaultyOutput : public OutputFile {
 public:
  FaultyOutput(FaultyFiles& files, std::unique_ptr<OutputFile> real) : files_(files), real_(std::move(real)) {}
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
  file = std::make_unique<FaultyInput>(*this, std::move(real));
  return 0;
}

int FaultyFiles::Create(const std::string& path, std::unique_ptr<OutputFile>& file) {
  if (int error = Next(kCreate)) return error;
  std::unique_ptr<OutputFile> real;
  if (int error = real_.Create(path, real)) return error;
  file = std::make_unique<FaultyOutput>(*this, std::move(real));
  return 0;
}

}  // namespace rollcard::test
