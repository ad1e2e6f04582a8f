// net-snmp's single-session interface: the session belongs to the module's one agent and is
// used under its lock, so no other thread ever touches it.
#include "agentsession.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace so32::snmp {
namespace {

// Where snmp.conf or the host's file sets no time-out: two tries fit in a two-second period.
constexpr long kTimeoutMicroseconds = 800000;
constexpr int kRetries = 1;
constexpr int kLibraryRetries = 5; // net-snmp's own number where none is set
// Continuations of one reading: enough for the interface table of a large chassis.
constexpr int kMostRequests = 400;

// While it stands, memory that is freed is overwritten: the library reads its files, the
// passphrases among them, through buffers it frees.
class FreedMemoryFilled {
  public:
    FreedMemoryFilled() { mallopt(M_PERTURB, 0x5A); }
    ~FreedMemoryFilled() { mallopt(M_PERTURB, 0); }
    FreedMemoryFilled(const FreedMemoryFilled&) = delete;
    FreedMemoryFilled& operator=(const FreedMemoryFilled&) = delete;
};

// Passphrases are in memory only until net-snmp has made its keys of them: they are wiped when
// the guard ends, with what the library's reading and key making left on the stack.
class PassphraseGuard {
  public:
    PassphraseGuard() = default;
    ~PassphraseGuard() {
        Wipe(NETSNMP_DS_LIB_PASSPHRASE);
        Wipe(NETSNMP_DS_LIB_AUTHPASSPHRASE);
        Wipe(NETSNMP_DS_LIB_PRIVPASSPHRASE);
        ScrubStack();
    }
    PassphraseGuard(const PassphraseGuard&) = delete;
    PassphraseGuard& operator=(const PassphraseGuard&) = delete;

    // Whether the configuration holds a passphrase (before the guard ends).
    static bool Any() {
        return Held(NETSNMP_DS_LIB_PASSPHRASE) || Held(NETSNMP_DS_LIB_AUTHPASSPHRASE) ||
               Held(NETSNMP_DS_LIB_PRIVPASSPHRASE);
    }

  private:
    FreedMemoryFilled filled_;
    static bool Held(int which) { return netsnmp_ds_get_string(NETSNMP_DS_LIBRARY_ID, which); }
    static void Wipe(int which) {
        if (char* text = netsnmp_ds_get_string(NETSNMP_DS_LIBRARY_ID, which)) {
            explicit_bzero(text, std::strlen(text));
            netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, which, nullptr);
        }
    }
    [[gnu::noinline]] static void ScrubStack() {
        char below[16 * 1024];
        explicit_bzero(below, sizeof below);
        asm volatile("" : : "r"(below) : "memory");
    }
};

// A process that holds keys to an agent writes no core and cannot be read by a debugger of
// its user: a core would carry the keys, and the passphrases of the moment they were made.
void HoldKeys() {
    static std::once_flag once;
    std::call_once(once, [] { prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); });
}

// The user's own configuration files, where passphrases live: ~/.snmp and the folders of
// SNMPCONFPATH, and the host files in them.
std::vector<std::string> OwnConfigFiles(const std::string& host) {
    std::vector<std::string> folders;
    if (const char* path = std::getenv("SNMPCONFPATH")) {
        std::string all = path;
        for (size_t at = 0; at <= all.size();) {
            size_t end = std::min(all.find(':', at), all.size());
            if (end > at)
                folders.push_back(all.substr(at, end - at));
            at = end + 1;
        }
    } else if (const char* home = std::getenv("HOME")) {
        folders.push_back(std::string(home) + "/.snmp");
    }
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        for (const char* name : {"/snmp.conf", "/snmp.local.conf"})
            files.push_back(folder + name);
        if (!host.empty() && host.find('/') == std::string::npos)
            files.push_back(folder + "/hosts/" + host + ".conf");
    }
    return files;
}

bool HoldsPassphrase(const std::string& file) {
    FreedMemoryFilled filled; // what was read of the file does not outlive it in memory
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue; // a comment
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (line.find("passphrase") != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

void WarnOfReadablePassphrases(const std::string& host) {
    // As ssh does with a key others may read: said once, and the file is still used.
    for (const std::string& file : OwnConfigFiles(host)) {
        struct stat about;
        if (stat(file.c_str(), &about) != 0 || (about.st_mode & (S_IRGRP | S_IROTH)) == 0 ||
            !HoldsPassphrase(file))
            continue;
        std::printf("Agent %s: %s holds passphrases and others may read it (chmod 600 %s)\n",
                    host.c_str(), file.c_str(), file.c_str());
        std::fflush(stdout);
    }
}

void InitAgentLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        // No state of ours in the user's files, no signals, and no MIB files: objects are
        // named by number.
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_ALARM_DONT_USE_SIG, 1);
        netsnmp_ds_set_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_MIB_WARNINGS, 0);
        // The library's own log would list every MIB file it cannot find; the module says what
        // goes wrong with the agent itself.
        netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
        {
            // The passphrases stay for the first session, which makes its keys of them.
            FreedMemoryFilled filled;
            init_snmp("tavrelon");
        }
        if (PassphraseGuard::Any())
            HoldKeys();
    });
}

namespace {

int64_t CalendarMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The version snmp.conf names (defVersion), as net-snmp's own programs take it.
long DefaultVersion() {
    switch (netsnmp_ds_get_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_SNMPVERSION)) {
    case NETSNMP_DS_SNMP_VERSION_1:
        return SNMP_VERSION_1;
    case NETSNMP_DS_SNMP_VERSION_2c:
        return SNMP_VERSION_2c;
    case NETSNMP_DS_SNMP_VERSION_3:
        return SNMP_VERSION_3;
    default:
        return DEFAULT_SNMP_VERSION;
    }
}

const char* DefaultString(int which) {
    return netsnmp_ds_get_string(NETSNMP_DS_LIBRARY_ID, which);
}

std::string SessionError(void* session) {
    char* text = nullptr;
    int sysError = 0, snmpError = 0;
    snmp_sess_error(session, &sysError, &snmpError, &text);
    std::string why = text ? text : "no answer";
    SNMP_FREE(text);
    return why;
}

// net-snmp's sub-identifiers are as wide as a long.
void AddName(netsnmp_pdu* pdu, const Oid& name) {
    std::vector<oid> wide(name.begin(), name.end());
    snmp_add_null_var(pdu, wide.data(), wide.size());
}

Varbind FromVariable(const netsnmp_variable_list* v) {
    Varbind vb;
    for (size_t i = 0; i < v->name_length; ++i)
        vb.oid.push_back(uint32_t(v->name[i]));
    switch (v->type) {
    case ASN_COUNTER64:
        vb.value = (uint64_t(v->val.counter64->high) << 32) | (v->val.counter64->low & 0xFFFFFFFFu);
        vb.wide = true;
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
        vb.value = uint64_t(*v->val.integer) & 0xFFFFFFFFu;
        break;
    case ASN_INTEGER:
        vb.value = *v->val.integer > 0 ? uint64_t(*v->val.integer) : 0;
        break;
    case ASN_OCTET_STR:
        vb.text.assign(reinterpret_cast<const char*>(v->val.string), v->val_len);
        break;
    case ASN_OBJECT_ID:
        for (size_t i = 0; i < v->val_len / sizeof(oid); ++i)
            vb.objectValue.push_back(uint32_t(v->val.objid[i]));
        break;
    default: // no such object or instance, end of the view, or a kind no figure is made of
        vb.missing = true;
        break;
    }
    return vb;
}

} // namespace

AgentSession::AgentSession(std::string peer) : peer_(std::move(peer)) {}

AgentSession::~AgentSession() {
    Close();
}

bool AgentSession::Open(std::string& why) {
    InitAgentLibrary();
    PassphraseGuard guard;
    // Finding the transport reads the host's own file (hosts/NAME.conf), so its version,
    // community, user and passphrases stand over those of snmp.conf when the session takes them.
    netsnmp_transport* transport =
        netsnmp_tdomain_transport_full("snmp", peer_.c_str(), 0, "udp,udp6", nullptr);
    if (!transport) {
        why = "cannot reach " + peer_;
        return false;
    }
    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.peername = peer_.data();
    settings.version = DefaultVersion();
    if (settings.version != SNMP_VERSION_3) {
        if (const char* community = DefaultString(NETSNMP_DS_LIB_COMMUNITY)) {
            settings.community = reinterpret_cast<u_char*>(const_cast<char*>(community));
            settings.community_len = std::strlen(community);
        }
    }
    // What snmp.conf or the host's file (just read) sets, as snmpget takes it. The module tries
    // again itself, so that it knows which try was answered (Ask).
    int timeout = netsnmp_ds_get_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_TIMEOUT);
    int retries = netsnmp_ds_get_int(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_RETRIES);
    settings.timeout = timeout > 0 ? timeout * 1000000L : kTimeoutMicroseconds;
    tries_ = 1 + (retries >= 0 && (timeout > 0 || retries != kLibraryRetries) ? retries : kRetries);
    settings.retries = 0;
    // User, security level and protocols are net-snmp's defaults, taken by the session as
    // snmpget takes them; so are the keys of the passphrases, which a later session (the agent
    // restarted with a new engine) takes from the first, the passphrases being gone.
    if (settings.version == SNMP_VERSION_3 && !authKey_.empty()) {
        std::memcpy(settings.securityAuthKey, authKey_.data(), authKey_.size());
        settings.securityAuthKeyLen = authKey_.size();
        std::memcpy(settings.securityPrivKey, privKey_.data(), privKey_.size());
        settings.securityPrivKeyLen = privKey_.size();
    }
    if (settings.version == SNMP_VERSION_3 && PassphraseGuard::Any())
        HoldKeys();
    session_ = snmp_sess_add(&settings, transport, nullptr, nullptr);
    explicit_bzero(settings.securityAuthKey, sizeof settings.securityAuthKey);
    explicit_bzero(settings.securityPrivKey, sizeof settings.securityPrivKey);
    if (session_ && settings.version == SNMP_VERSION_3 && authKey_.empty()) {
        const netsnmp_session* opened = snmp_sess_session(session_);
        authKey_.assign(opened->securityAuthKey,
                        opened->securityAuthKey + opened->securityAuthKeyLen);
        privKey_.assign(opened->securityPrivKey,
                        opened->securityPrivKey + opened->securityPrivKeyLen);
    }
    if (!session_) {
        char* text = nullptr;
        int sysError = 0, snmpError = 0;
        snmp_error(&settings, &sysError, &snmpError, &text);
        why = text ? text : "cannot open a session";
        SNMP_FREE(text);
        return false;
    }
    return true;
}

void AgentSession::Close() {
    if (session_)
        snmp_sess_close(session_);
    session_ = nullptr;
}

// One request, tried as often as the configuration says. A try that times out is sent again
// in the same session (a lost datagram does not make the agent a new one); the time returned
// is that of the try that was answered.
int AgentSession::Exchange(netsnmp_pdu* pdu, netsnmp_pdu** response, int64_t& atMs) {
    int status = STAT_TIMEOUT;
    for (int attempt = 0; attempt < tries_ && status == STAT_TIMEOUT; ++attempt) {
        netsnmp_pdu* copy = attempt + 1 < tries_ ? snmp_clone_pdu(pdu) : pdu;
        if (copy == pdu)
            pdu = nullptr;
        int64_t sent = CalendarMs();
        *response = nullptr;
        status = snmp_sess_synch_response(session_, copy, response);
        atMs = (sent + CalendarMs()) / 2;
        if (status == STAT_TIMEOUT && *response) {
            snmp_free_pdu(*response);
            *response = nullptr;
        }
    }
    if (pdu)
        snmp_free_pdu(pdu);
    return status;
}

AgentSession::Outcome AgentSession::Ask(const RequestPlan& plan, std::vector<Varbind>& answer,
                                        std::string& why, int64_t& readAtMs) {
    answer.clear();
    if (!session_ && !Open(why))
        return Outcome::Failed;
    std::vector<Oid> scalars = plan.scalars;
    std::vector<Oid> columns = plan.columns; // where each column's walk goes on
    std::vector<size_t> walking(columns.size());
    for (size_t i = 0; i < walking.size(); ++i)
        walking[i] = i;
    std::vector<long> walked(columns.size(), 0); // rows of each column so far
    for (int request = 0; request < kMostRequests && (!scalars.empty() || !walking.empty());
         ++request) {
        netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GETBULK);
        pdu->non_repeaters = long(scalars.size());
        pdu->max_repetitions = repetitions_;
        for (const Oid& o : scalars)
            AddName(pdu, o);
        for (size_t c : walking)
            AddName(pdu, columns[c]);
        netsnmp_pdu* response = nullptr;
        int64_t atMs = 0;
        int status = Exchange(pdu, &response, atMs);
        if (status != STAT_SUCCESS || !response || response->errstat != SNMP_ERR_NOERROR) {
            why = status == STAT_SUCCESS && response ? snmp_errstring(int(response->errstat))
                                                     : SessionError(session_);
            if (response)
                snmp_free_pdu(response);
            // An agent that refuses or answers what cannot be read may be a new one (restarted
            // with a new engine): a fresh session finds it out again. One that is only slow or
            // out of reach keeps its session.
            if (status != STAT_TIMEOUT)
                Close();
            return Outcome::Failed;
        }
        if (request == 0)
            readAtMs = atMs; // the scalars and the first rows
        // Answers come as the scalars, then row after row of the walked columns.
        std::vector<bool> goesOn(walking.size(), false);
        size_t at = 0;
        for (netsnmp_variable_list* v = response->variables; v; v = v->next_variable, ++at) {
            Varbind vb = FromVariable(v);
            if (at >= scalars.size() && !walking.empty()) {
                size_t k = (at - scalars.size()) % walking.size();
                const Oid& start = plan.columns[walking[k]];
                bool inside = !vb.missing && InSubtree(vb.oid, start);
                goesOn[k] = inside;
                if (inside) {
                    ++walked[walking[k]];
                    columns[walking[k]] = vb.oid;
                }
            }
            answer.push_back(std::move(vb));
        }
        snmp_free_pdu(response);
        std::vector<size_t> still;
        for (size_t k = 0; k < walking.size(); ++k) {
            if (goesOn[k])
                still.push_back(walking[k]);
        }
        walking = std::move(still);
        scalars.clear();
    }
    long longest = walked.empty() ? 0 : *std::max_element(walked.begin(), walked.end());
    repetitions_ = std::clamp(longest + 2, 8L, 64L);
    return walking.empty() ? Outcome::Whole : Outcome::Cut;
}

} // namespace so32::snmp
