// The file-open dialog driven as a user drives it: keys, typed text and
// double clicks, on folders made for each test.
#include <filesystem>
#include <optional>

#include "tests/platform/commdlg/file_dialog_fixture.h"

using namespace testing_support;

namespace {

// The dialog opens with the focus in the name field and its text selected:
// from there Tab reaches the file list, then the folder list, then the list
// of file types.
constexpr const char* kToFiles = "100 key TAB\n";
// The number that opens a script line is its time in ms, on the scale that lookAtMs uses. The
// three prefixes end at 100, 110 and 120, so a case that appends its own steps starts them at 130
// or later to keep the script in order of time.
constexpr const char* kToFolders = "100 key TAB\n110 key TAB\n";
constexpr const char* kToTypes = "100 key TAB\n110 key TAB\n120 key TAB\n";

// Both the input and the expectation: SetUp creates these files, and cases compare the file list
// with this vector. The order is therefore the dialog's sort order, which ignores case: "b.DIB"
// comes before "Läufer NW.bmp" although 'L' is the smaller byte.
const std::vector<std::string> kRootFiles = {"a.bmp", "b.DIB", "Läufer NW.bmp", "x.gif"};
// Expectation only, unlike the files above: SetUp makes Logos and Urlaub by name, so a folder
// added here must be added there too. The way up comes first and counts as item 0.
const std::vector<std::string> kRootFolders = {"[..]", "[Logos]", "[Urlaub]"};

// An unset member is not checked, with one exception: an unset message means that no message box
// may be showing. An empty vector is not the same as an unset one; it demands an empty list, as
// for the files of Urlaub.
struct Expected {
    std::optional<std::string> folderEnd;  // the folder line ends with this
    std::optional<std::vector<std::string>> files;
    std::optional<std::vector<std::string>> folders;
    std::optional<std::string> field;
    std::optional<std::string> fileType;
    std::optional<std::string> message;  // a part of the message box's text
};

struct DialogCase {
    std::string name;
    std::string initial;  // '@' is the test's folder
    std::string script;
    // Must lie after the steps whose effect is examined and before the one that ends the dialog.
    // With Return at 110 and Escape at 500, a look at 300 sees the list that Return produced.
    int lookAtMs;
    Expected look;
    BOOL result;
    std::string chosen;  // '@' likewise; empty: the buffer keeps the initial name
    // A row that sets flags replaces both defaults instead of adding to them. OFN_FILEMUSTEXIST is
    // not among the defaults, which is why "neu.bmp" can be chosen in one row and is refused in
    // the next.
    DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DialogCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

class OpenDialog : public FileDialogFixture, public ::testing::WithParamInterface<DialogCase> {
protected:
    void SetUp() override
    {
        // The override hides the base version, and GoogleTest calls just the override, so the base
        // has to be called by hand.
        FileDialogFixture::SetUp();
        for (const std::string& file : kRootFiles)
            File(file);
        // This file and README match none of the picture patterns and show up under "*.*" alone;
        // e.pcd is there for the Photo CD type.
        File("notes.txt");
        File("README");
        File("e.pcd");
        // Has a matching extension, so the leading dot is the one thing that can keep it out of
        // the list. The folder .config does the same for the folder list.
        File(".hidden.bmp");
        Folder("Logos");
        File("Logos/c.dib");
        // The upper-case extension shows that "*.gif" matches without regard to case.
        File("Logos/d.GIF");
        Folder("Logos/Alt");
        // Stays empty, for the row that expects no files and "[..]" as the sole folder.
        Folder("Urlaub");
        Folder(".config");
    }
};

void ExpectView(const DialogView& view, const Expected& look)
{
    // Comes first so that a look timed outside the dialog's life is reported as such, ahead of the
    // mismatches that follow from it.
    EXPECT_TRUE(view.bOpen) << "the dialog was open";
    if (look.folderEnd) {
        EXPECT_TRUE(view.folder.ends_with(*look.folderEnd)) << view.folder;
    }
    if (look.files) {
        EXPECT_EQ(view.files, *look.files);
    }
    if (look.folders) {
        EXPECT_EQ(view.folders, *look.folders);
    }
    if (look.field) {
        EXPECT_EQ(view.field, *look.field);
    }
    if (look.fileType) {
        EXPECT_EQ(view.fileType, *look.fileType);
    }
    if (look.message) {
        // Searches for a part, so the box may say more than the expected sentence; the whole text
        // is printed on failure.
        EXPECT_NE(view.message.find(*look.message), std::string::npos) << view.message;
    } else {
        EXPECT_EQ(view.message, "") << "no message box";
    }
}

TEST_P(OpenDialog, ShowsAndChooses)
{
    const DialogCase& c = GetParam();
    DialogView view;
    // Only arranges the look. It has to come before Run, which returns once the dialog has ended,
    // and the view holds nothing to compare until then.
    LookAt(c.lookAtMs, &view);
    const BOOL result = Run(c.initial, c.script, c.flags);
    ExpectView(view, c.look);
    EXPECT_EQ(result, c.result);
    // With chosen left empty the buffer is compared with the expanded initial name, which is how
    // cancelled rows show that nothing was written. For "@/Logos/c.dib" that is the full path in
    // the test's folder.
    EXPECT_STREQ(m_file, Expand(c.chosen.empty() ? c.initial : c.chosen).c_str());
    EXPECT_FALSE(IsWindow(FindFileDialog())) << "the dialog is gone";
}

// The field shows these patterns after a typed folder has been opened. Like kRootFiles, this has
// to be defined above the table: objects in one source file are initialised in order, and the
// table copies the strings.
const std::string kPictures = "*.bmp;*.dib;*.pcx;*.gif";

// ITEM(1121,n) is row n of the folder list and ITEM(1120,n) of the file list, counted from 0:
// ITEM(1121,2) hits "[Urlaub]". By keyboard the first Down lands on row 0, so two Downs reach
// "[Logos]". In the rows that expect a message, Return at 100 or 110 raises the box, the look at
// 200 reads it, Return at 300 dismisses it and Escape at 400 ends the dialog, which proves that it
// stayed open.
const DialogCase kOpenDialogCases[] = {
    {.name = "opens where the initial name is, with its name in the field",
     .initial = "@/Logos/c.dib",
     .script = "500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.folderEnd = "/Logos",
              .files = std::vector<std::string>{"c.dib", "d.GIF"},
              .folders = std::vector<std::string>{"[..]", "[Alt]"},
              .field = "c.dib",
              .fileType = "Rasterbilder (*.bmp;*.dib;*.pcx;*.gif) "},
     .result = FALSE,
     .chosen = ""},
    {.name = "lists the matching files and the folders, sorted, without hidden ones",
     .initial = "a.bmp",
     .script = "500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.files = kRootFiles, .folders = kRootFolders, .field = "a.bmp"},
     .result = FALSE,
     .chosen = ""},
    {.name = "Enter on a folder opens it",
     .initial = "a.bmp",
     .script = std::string(kToFolders) + "130 key DOWN\n140 key DOWN\n150 key RETURN\n500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.folderEnd = "/Logos",
              .files = std::vector<std::string>{"c.dib", "d.GIF"},
              .folders = std::vector<std::string>{"[..]", "[Alt]"},
              .field = "a.bmp"},
     .result = FALSE,
     .chosen = ""},
    {.name = "a double click on a folder opens it",
     .initial = "a.bmp",
     .script = "200 move ITEM(1121,2)\n210 down left\n220 up left\n230 down left\n240 up left\n500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.folderEnd = "/Urlaub",
              .files = std::vector<std::string>{},
              .folders = std::vector<std::string>{"[..]"},
              .field = "a.bmp"},
     .result = FALSE,
     .chosen = ""},
    {.name = "[..] goes up",
     .initial = "@/Logos/c.dib",
     .script = "200 move ITEM(1121,0)\n210 down left\n220 up left\n230 down left\n240 up left\n500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.files = kRootFiles, .folders = kRootFolders, .field = "c.dib"},
     .result = FALSE,
     .chosen = "@/Logos/c.dib"},
    {.name = "the list of file types filters the files",
     .initial = "a.bmp",
     .script = std::string(kToTypes) + "130 key DOWN\n500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.files = std::vector<std::string>{"e.pcd"},
              .folders = kRootFolders,
              .field = "a.bmp",
              .fileType = "Photo CD (*.pcd) "},
     .result = FALSE,
     .chosen = ""},
    {.name = "all files, chosen in the open list",
     .initial = "",
     .script = std::string(kToTypes) + "130 key alt+DOWN\n140 key DOWN\n150 key DOWN\n160 key RETURN\n500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.files =
                  std::vector<std::string>{"a.bmp", "b.DIB", "e.pcd", "Läufer NW.bmp", "notes.txt", "README", "x.gif"},
              .folders = kRootFolders,
              .field = "*.*",
              .fileType = "Alle Dateien (*.*) "},
     .result = FALSE,
     .chosen = ""},
    {.name = "a typed pattern filters the list and stays in the field",
     .initial = "a.bmp",
     .script = "100 text *.dib;*.GIF\n110 key RETURN\n500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.files = std::vector<std::string>{"b.DIB", "x.gif"}, .folders = kRootFolders, .field = "*.dib;*.GIF"},
     .result = FALSE,
     .chosen = ""},
    {.name = "a typed pattern in another folder",
     .initial = "a.bmp",
     .script = "100 text Logos/*.gif\n110 key RETURN\n500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.folderEnd = "/Logos", .files = std::vector<std::string>{"d.GIF"}, .field = "*.gif"},
     .result = FALSE,
     .chosen = ""},
    {.name = "a typed folder opens it",
     .initial = "a.bmp",
     .script = "100 text Logos\n110 key RETURN\n500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.folderEnd = "/Logos", .files = std::vector<std::string>{"c.dib", "d.GIF"}, .field = kPictures},
     .result = FALSE,
     .chosen = ""},
    {.name = "a typed full path is taken as it stands",
     .initial = "a.bmp",
     .script = "100 text /srv/Bilder/neu 3.bmp\n110 key RETURN\n",
     .lookAtMs = 50,
     .look = {.field = "a.bmp"},
     .result = TRUE,
     .chosen = "/srv/Bilder/neu 3.bmp"},
    {.name = "a typed relative path is taken in the folder shown",
     .initial = "a.bmp",
     .script = "100 text Logos/../Logos/c.dib\n110 key RETURN\n",
     .lookAtMs = 50,
     .look = {},
     .result = TRUE,
     .chosen = "@/Logos/c.dib"},
    {.name = "Enter in the file list takes the selected file",
     .initial = "",
     .script = std::string(kToFiles) + "130 key END\n140 key RETURN\n",
     .lookAtMs = 135,
     .look = {.field = "x.gif"},
     .result = TRUE,
     .chosen = "@/x.gif"},
    {.name = "a double click on a file takes it",
     .initial = "",
     .script = "200 move ITEM(1120,2)\n210 down left\n220 up left\n230 down left\n240 up left\n",
     .lookAtMs = 215,
     .look = {.field = "Läufer NW.bmp"},
     .result = TRUE,
     .chosen = "@/Läufer NW.bmp"},
    {.name = "OK takes the name in the field",
     .initial = "@/Logos/c.dib",
     .script = "100 key RETURN\n",
     .lookAtMs = 50,
     .look = {},
     .result = TRUE,
     .chosen = "@/Logos/c.dib"},
    {.name = "a name that does not exist is taken without OFN_FILEMUSTEXIST",
     .initial = "neu.bmp",
     .script = "100 key RETURN\n",
     .lookAtMs = 50,
     .look = {},
     .result = TRUE,
     .chosen = "@/neu.bmp"},
    {.name = "with OFN_FILEMUSTEXIST it is refused and the dialog stays",
     .initial = "neu.bmp",
     .script = "100 key RETURN\n300 key RETURN\n400 key ESCAPE\n",
     .lookAtMs = 200,
     .look = {.message = std::string("Datei nicht gefunden.")},
     .result = FALSE,
     .chosen = "",
     .flags = OFN_FILEMUSTEXIST},
    {.name = "a typed folder that is not there is reported",
     .initial = "a.bmp",
     .script = "100 text Nirgends/*.bmp\n110 key RETURN\n300 key RETURN\n400 key ESCAPE\n",
     .lookAtMs = 200,
     .look = {.message = std::string("Ordner nicht gefunden.")},
     .result = FALSE,
     .chosen = ""},
    {.name = "a path longer than the buffer is refused and the dialog stays",
     .initial = "a.bmp",
     .script = "100 text " + std::string(300, 'n') + ".bmp\n110 key RETURN\n300 key RETURN\n400 key ESCAPE\n",
     .lookAtMs = 200,
     .look = {.message = std::string("Der Dateiname ist zu lang.")},
     .result = FALSE,
     .chosen = ""},
    {.name = "Escape cancels and leaves the buffer as it was",
     .initial = "@/Logos/c.dib",
     .script = "100 text neu.bmp\n110 key ESCAPE\n",
     .lookAtMs = 105,
     .look = {.field = "neu.bmp"},
     .result = FALSE,
     .chosen = ""},
    {.name = "a missing initial folder falls back to the current one, the name kept whole",
     .initial = "/nirgends/bild.bmp",
     .script = "500 key ESCAPE\n",
     .lookAtMs = 300,
     .look = {.files = kRootFiles, .folders = kRootFolders, .field = "/nirgends/bild.bmp"},
     .result = FALSE,
     .chosen = ""},
};

// No name generator is given, so tests are numbered by their place in the table and a row inserted
// in the middle renumbers those after it. The readable name reaches the output through PrintTo.
INSTANTIATE_TEST_SUITE_P(Table, OpenDialog, ::testing::ValuesIn(kOpenDialogCases));

// Starts without the tree of OpenDialog, so a test can compare whole lists with just the folders
// it made itself.
class OpenDialogFolders : public FileDialogFixture {};

TEST_F(OpenDialogFolders, CaptionIsOeffnenOrTheCallersTitle)
{
    DialogView view;
    LookAt(200, &view);
    Run("", "300 key ESCAPE\n");
    // Has to be checked before the second run, which fills the same view again.
    EXPECT_EQ(view.caption, "Öffnen");
    m_title_text = "Bild wählen";
    LookAt(500, &view);
    Run("", "600 key ESCAPE\n");
    EXPECT_EQ(view.caption, "Bild wählen");
}

TEST_F(OpenDialogFolders, RootHasNoWayUp)
{
    DialogView view;
    LookAt(200, &view);
    Run("/", "300 key ESCAPE\n");
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(view.folders.empty());
    EXPECT_NE(view.folders.front(), "[..]");
    EXPECT_EQ(view.folder, "/");
}

TEST_F(OpenDialogFolders, FolderRemovedWhileShownIsReportedAndLeavesTheList)
{
    Folder("Bald weg");
    Folder("Bleibt");
    DialogView before, report, after;
    LookAt(120, &before);
    // Falls between the first look at 120 and the Return at 220, so the list still offers the
    // folder when it is picked. Return at 300 then closes the box, and the look at 400 sees the
    // list without the folder.
    Probes::At(150, [this] { std::filesystem::remove_all(Path("Bald weg")); });
    LookAt(250, &report);
    LookAt(400, &after);
    // [..] [Bald weg] [Bleibt]: Down, Down reaches the folder that has gone.
    const BOOL result = Run("", std::string(kToFolders) + "200 key DOWN\n210 key DOWN\n220 key RETURN\n" +
                                    "300 key RETURN\n500 key ESCAPE\n");
    EXPECT_EQ(before.folders, (std::vector<std::string>{"[..]", "[Bald weg]", "[Bleibt]"}));
    EXPECT_NE(report.message.find("Ordner nicht gefunden."), std::string::npos) << report.message;
    EXPECT_EQ(after.folders, (std::vector<std::string>{"[..]", "[Bleibt]"}));
    // Shows that the Return at 300 dismissed the box and that no second one followed.
    EXPECT_EQ(after.message, "");
    EXPECT_EQ(result, FALSE);
}

// The folder shown goes: listing it again shows it empty, and the way up
// still leads out.
TEST_F(OpenDialogFolders, ShownFolderRemovedShowsEmptyAndTheWayUpStillWorks)
{
    Folder("Weg");
    File("Weg/a.bmp");
    // Named differently from the file in Weg, so the last look can tell the parent's list from the
    // old one.
    File("oben.bmp");
    DialogView before, emptied, above;
    LookAt(120, &before);
    Probes::At(150, [this] { std::filesystem::remove_all(Path("Weg")); });
    // By 300 the type has gone down and up again and shift+TAB has moved the focus back to the
    // folder list. There "[..]" is the sole row, so one Down at 400 reaches it and Return at 410
    // leaves the folder.
    LookAt(300, &emptied);
    LookAt(450, &above);
    // Choosing the file type again lists the folder again; then up with [..].
    const BOOL result = Run("@/Weg/a.bmp", std::string(kToTypes) + "200 key DOWN\n210 key UP\n" +
                                               "220 key shift+TAB\n400 key DOWN\n410 key RETURN\n600 key ESCAPE\n");
    EXPECT_EQ(before.files, (std::vector<std::string>{"a.bmp"}));
    EXPECT_TRUE(emptied.files.empty());
    EXPECT_EQ(emptied.folders, (std::vector<std::string>{"[..]"}));
    EXPECT_EQ(above.files, (std::vector<std::string>{"oben.bmp"}));
    EXPECT_EQ(result, FALSE);
}

// Names that are not UTF-8 are listed by their bytes (drawn with a
// replacement character) and chosen by their bytes.
TEST_F(OpenDialogFolders, NameThatIsNotUtf8IsChosenByItsBytes)
{
    Folder("Seltsam");
    // The bytes FF and FE occur nowhere in valid UTF-8. The space after them also ends the hex
    // escape, which would swallow a following letter from a to f.
    const std::string odd = "bad \xFF\xFE name.bmp";
    File("Seltsam/" + odd);
    File("Seltsam/zz.bmp");
    DialogView view;
    LookAt(120, &view);
    // The trailing slash names a folder without a file. HOME goes to the first row, which is the
    // odd name because "bad" sorts before "zz".
    const BOOL result = Run("@/Seltsam/", std::string(kToFiles) + "200 key HOME\n210 key RETURN\n");
    EXPECT_EQ(view.files, (std::vector<std::string>{odd, "zz.bmp"}));
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(std::string(m_file), Path("Seltsam/" + odd));
    EXPECT_EQ(std::string(m_title), odd);
    // The offset counts the bytes before the bare name, including the last slash, so it equals the
    // length of the folder's path written with that slash.
    EXPECT_EQ(m_ofn.nFileOffset, Path("Seltsam/").size());
}

TEST_F(OpenDialogFolders, ChoiceMovesTheCurrentFolderUnlessAskedNotTo)
{
    Folder("Logos");
    File("Logos/c.dib");
    // This run has to come first: the one without OFN_NOCHANGEDIR moves the current folder to
    // Logos, and the comparison with m_root would then fail. Both start from a full path, so the
    // current folder does not affect what is chosen.
    EXPECT_EQ(Run("@/Logos/c.dib", "100 key RETURN\n", OFN_NOCHANGEDIR), TRUE);
    EXPECT_EQ(std::filesystem::current_path().string(), m_root);
    EXPECT_EQ(Run("@/Logos/c.dib", "200 key RETURN\n"), TRUE);
    EXPECT_EQ(std::filesystem::current_path().string(), Path("Logos"));
}

TEST_F(OpenDialogFolders, LongFolderPathShowsItsEnd)
{
    std::string below = "Sehr langer Ordnername";
    Folder(below);
    // Creates the levels one by one from the top. Each adds 18 bytes to the 22 of the first name,
    // giving 130 below the test's folder, and the last is "noch ein Ordner 5".
    for (int i = 0; i < 6; ++i) {
        below += "/noch ein Ordner " + std::to_string(i);
        Folder(below);
    }
    DialogView view;
    LookAt(120, &view);
    Run("@/" + below + "/x.bmp", "200 key ESCAPE\n");
    // These three bytes are the ellipsis in UTF-8: the start of the path is cut and the end kept.
    EXPECT_TRUE(view.folder.starts_with("\xE2\x80\xA6")) << view.folder;
    EXPECT_TRUE(view.folder.ends_with("noch ein Ordner 5")) << view.folder;
}

// No script runs here to close a dialog, so the calls have to return by themselves.
TEST(OpenRequest, InvalidRequestsFailWithoutADialog)
{
    char file[16] = "x.bmp";
    OPENFILENAME ofn{};
    EXPECT_EQ(GetOpenFileName(nullptr), FALSE);
    // One fault at a time: size and buffer are put right again before the next member is spoiled,
    // so each refusal has a single cause.
    ofn.lStructSize = sizeof ofn - 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
    ofn.lStructSize = sizeof ofn;
    ofn.nMaxFile = 0;
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFile = nullptr;
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
    EXPECT_STREQ(file, "x.bmp");
}

}  // namespace
